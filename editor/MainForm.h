#pragma once
// The editor's main window. It is created first, so it is the application's main window.
#include <QMainWindow>

#include <cstdint>

class TOrmelindMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TOrmelindMainForm(QWidget* parent = nullptr);

    // The caption: the product title, then " - " and the map's name when one is open.
    void UpdateMainCaption();
    // Remembers the window's bounds while it is neither minimised nor maximised
    // and smaller than the screen, so the exit can store its last normal size.
    void TrackNormalBounds();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The main window's last normal bounds.
struct TNormalBounds {
    int32_t Left = 20;
    int32_t Top = 30;
    int32_t Width = 750;
    int32_t Height = 515;
};
extern TNormalBounds NormalBounds;

// Application title and start of the main caption.
inline constexpr const char* ProductTitle = "Ormelind 2.0";
