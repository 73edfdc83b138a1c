#pragma once
// The splash window shown while the editor starts: the splash picture in a lowered
// panel, centred on the screen, on top of everything, without caption buttons.
#include <QDialog>

class QLabel;

class TSplashScreenForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashScreenForm(QWidget* owner = nullptr);
    QLabel* Image() const { return image_; }

private:
    QLabel* image_;
};

// Creates the splash window with the owner, shows it and paints it at once.
void ShowSplashScreen(QWidget* owner);
// Frees it; nothing happens when none is shown.
void CloseSplashScreen();
TSplashScreenForm* SplashScreen();
