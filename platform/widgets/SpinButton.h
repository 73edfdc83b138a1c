#pragma once
// TSpinButton: a pair of small arrow buttons, one above the other (or side by
// side), that step a value beside it by one. It holds no value of its own: the
// owner listens to UpClicked and DownClicked. Holding a button repeats.
#include <QWidget>

class QToolButton;

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

    // Up (or right) and down (or left); the tests click them.
    QToolButton* UpButton;
    QToolButton* DownButton;

signals:
    void UpClicked();
    void DownClicked();
};
