#pragma once
// The editor's main window. It is created first, so it is the application's main window.
#include <QMainWindow>

class TOrmelindMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TOrmelindMainForm(QWidget* parent = nullptr);

    // The caption: the product title, then " - " and the map's name when one is open.
    void UpdateMainCaption();
};

// Application title and start of the main caption.
inline constexpr const char* ProductTitle = "Ormelind 2.0";
