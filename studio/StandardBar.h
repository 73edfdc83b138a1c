#pragma once
// The studio's standard bar: file (new, open, save), film (make, settings),
// edit (undo, redo, refresh map), the editor and help buttons.
#include <QFrame>

class QToolButton;

class TStandardBarFrame : public QFrame {
    Q_OBJECT
public:
    explicit TStandardBarFrame(QWidget* parent = nullptr);

    QFrame* FilePanel;
    QToolButton* NewButton;
    QToolButton* OpenButton;
    QToolButton* SaveButton;
    QFrame* FilmPanel;
    QToolButton* FilmButton;
    QToolButton* SettingsButton;
    QFrame* EditPanel;
    QToolButton* UndoButton;
    QToolButton* RedoButton;
    QToolButton* RefreshButton;
    QFrame* ExtraPanel;
    QToolButton* OrmelindButton;
    QFrame* HelpPanel;
    QToolButton* HelpButton;
};

// A tool button with the program's picture of its name, when there is one.
QToolButton* MakeStudioButton(QWidget* parent, const char* name, const char* hint, int width, int height);
