#pragma once
// The application services the map core calls in both programs, owned by one
// object: the message boxes, the help, and the map-drawing progress window on
// the display the program chose (a Qt window, or a headless recorder in tests).
#include <memory>

class TMessageBoxes;
class TProgressDisplay;
class THelpStandIn;
class TKartenZeichnenInfoFenster;

class TAppServices {
public:
    TAppServices(std::unique_ptr<TMessageBoxes> messageBoxes,
                 std::unique_ptr<TProgressDisplay> progressDisplay);
    ~TAppServices();

    TMessageBoxes& MessageBoxes() { return *messageBoxes_; }
    TProgressDisplay& ProgressDisplay() { return *progressDisplay_; }
    THelpStandIn& Help() { return *help_; }
    TKartenZeichnenInfoFenster& ProgressWindow() { return *progressWindow_; }

private:
    std::unique_ptr<TMessageBoxes> messageBoxes_;
    std::unique_ptr<TProgressDisplay> progressDisplay_;
    std::unique_ptr<THelpStandIn> help_;
    std::unique_ptr<TKartenZeichnenInfoFenster> progressWindow_;
};

// Created once per program, before the start-up routine; freed after the last window.
void StartAppServices(std::unique_ptr<TMessageBoxes> messageBoxes,
                      std::unique_ptr<TProgressDisplay> progressDisplay);
void StopAppServices();
bool AppServicesStarted();
// The running services; a call before StartAppServices raises std::logic_error.
TAppServices& AppServices();
