#pragma once
// The editor's standard bar across the top: file, map-settings, edit, view,
// studio and help buttons, each bound to its action of the main window, and
// the zoom box.
#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QComboBox;
class QToolButton;

class TMainFormStandardFrame : public QFrame {
    Q_OBJECT
public:
    // action: the main window's action of an object name (nullptr leaves the
    // button unbound).
    TMainFormStandardFrame(QWidget* parent, const std::function<QAction*(const char*)>& action);

    // The first zoom box entry shows the percentage and stays selected.
    void ShowZoom(int32_t percent);
    // The zoom the box asks for when it is left: fit (true in `fit`) for the
    // third entry, 100 for the second, else the typed or chosen text (a text
    // that is no number keeps `current`).
    int32_t ZoomFromBox(int32_t current, bool& fit) const;

    QComboBox* ZoomComboBox = nullptr;
    // The box was left or an entry chosen.
    std::function<void()> OnZoomBoxExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* AddButton(QWidget* panel, const char* name, const char* hint, QAction* action);
    bool choosing_ = false;
};
