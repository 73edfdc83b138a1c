/*
 * Holds the single set of application services for the process and controls its lifetime.
 * StartAppServices builds the set and publishes its progress window through the pointer
 * KartenZeichnenInfoFenster, AppServices hands the set out in between, and StopAppServices
 * withdraws the pointer before destroying what it points to.
 */
#include "core/services/AppServices.h"

#include <stdexcept>

#include "core/services/ProgressWindow.h"
#include "core/services/Help.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressDisplay.h"

namespace {
std::unique_ptr<TAppServices> services;
}

// The progress window is built on *progressDisplay_, which works because members are initialised
// in declaration order and the display is declared first.
TAppServices::TAppServices(std::unique_ptr<TMessageBoxes> messageBoxes,
                           std::unique_ptr<TProgressDisplay> progressDisplay,
                           std::unique_ptr<THelpViewer> helpViewer)
    : messageBoxes_(std::move(messageBoxes)), progressDisplay_(std::move(progressDisplay)),
      help_(std::make_unique<THelp>(std::move(helpViewer))),
      progressWindow_(std::make_unique<TKartenZeichnenInfoFenster>(*progressDisplay_))
{
}

// The window logic goes before the display it drives.
void TAppServices::ReplaceMessageBoxes(std::unique_ptr<TMessageBoxes> messageBoxes)
{
    // Null is ignored, so MessageBoxes() has an object to refer to. References taken from it
    // earlier end with the old boxes.
    if (messageBoxes)
        messageBoxes_ = std::move(messageBoxes);
}

TAppServices::~TAppServices()
{
    progressWindow_.reset();
    help_.reset();
    progressDisplay_.reset();
    messageBoxes_.reset();
}

void StartAppServices(std::unique_ptr<TMessageBoxes> messageBoxes,
                      std::unique_ptr<TProgressDisplay> progressDisplay,
                      std::unique_ptr<THelpViewer> helpViewer)
{
    if (services)
        throw std::logic_error("application services started twice");
    // The help viewer may be null and is passed on as it is.
    if (!messageBoxes || !progressDisplay)
        throw std::invalid_argument("application services need message boxes and a progress display");
    services = std::make_unique<TAppServices>(std::move(messageBoxes), std::move(progressDisplay),
                                              std::move(helpViewer));
    KartenZeichnenInfoFenster = &services->ProgressWindow();
}

// Does no harm when nothing was started, and a new start is possible afterwards.
void StopAppServices()
{
    KartenZeichnenInfoFenster = nullptr;
    services.reset();
}

bool AppServicesStarted() { return services != nullptr; }

TAppServices& AppServices()
{
    if (!services)
        throw std::logic_error("application services not started");
    return *services;
}
