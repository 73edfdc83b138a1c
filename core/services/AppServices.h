#pragma once
// The application services the map core calls in both programs, owned by one
// object: the message boxes, the help, and the map-drawing progress window on
// the display the program chose (a Qt window, or a headless recorder in tests).
// Help shows its pages in the help viewer the program passes (headless when none).
#include <memory>

#include "platform/HelpViewer.h"

class TMessageBoxes;
class TProgressDisplay;
class THelp;
class TKartenZeichnenInfoFenster;

class TAppServices {
public:
    TAppServices(std::unique_ptr<TMessageBoxes> messageBoxes,
                 std::unique_ptr<TProgressDisplay> progressDisplay,
                 std::unique_ptr<THelpViewer> helpViewer = nullptr);
    ~TAppServices();

    TMessageBoxes& MessageBoxes() { return *messageBoxes_; }
    // Puts other boxes in place (tests that drive a whole program answer its
    // questions themselves); the old ones go.
    void ReplaceMessageBoxes(std::unique_ptr<TMessageBoxes> messageBoxes);
    TProgressDisplay& ProgressDisplay() { return *progressDisplay_; }
    THelp& Help() { return *help_; }
    TKartenZeichnenInfoFenster& ProgressWindow() { return *progressWindow_; }

private:
    std::unique_ptr<TMessageBoxes> messageBoxes_;
    std::unique_ptr<TProgressDisplay> progressDisplay_;
    std::unique_ptr<THelp> help_;
    std::unique_ptr<TKartenZeichnenInfoFenster> progressWindow_;
};

// Created once per program, before the start-up routine; freed after the last window.
void StartAppServices(std::unique_ptr<TMessageBoxes> messageBoxes,
                      std::unique_ptr<TProgressDisplay> progressDisplay,
                      std::unique_ptr<THelpViewer> helpViewer = nullptr);
void StopAppServices();
bool AppServicesStarted();
// The running services; a call before StartAppServices raises std::logic_error.
TAppServices& AppServices();
