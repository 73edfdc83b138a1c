#pragma once
// The studio's main window.
#include <QMainWindow>

class TOrmelindStudioForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TOrmelindStudioForm(QWidget* parent = nullptr);

    // The caption: the product title, then " - " and the animation's name when one is open.
    void UpdateCaption();
};

inline constexpr const char* StudioProductTitle = "Ormelind 2.0 Studio";
