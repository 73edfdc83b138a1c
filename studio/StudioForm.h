#pragma once
// The studio's main window.
#include <QMainWindow>

class TOrmelindStudioForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TOrmelindStudioForm(QWidget* parent = nullptr);

    // The caption: the product title, then " - " and the animation's name when one is open.
    void UpdateCaption();

signals:
    // The editor saved a map (its notification carried both check values): the
    // open animation compares its map document's file time and enables Refresh.
    void MapSaveNotified();
};

inline constexpr const char* StudioProductTitle = "Ormelind 2.0 Studio";
