#pragma once
// Driving a modal dialog from a test: work scheduled for when it shows, and
// typing into one of its edits as a user does.
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` once the dialog is on screen.
inline void WhenShown(QWidget* dialog, std::function<void()> act)
{
    QTimer::singleShot(5, dialog, [dialog, act] {
        if (dialog->isVisible())
            act();
        else
            WhenShown(dialog, act);
    });
}

// Runs `act` once a modal dialog of the type is the active modal window.
template <typename Dialog>
void WhenModalShows(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(5, [act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            act(*dialog);
        else
            WhenModalShows<Dialog>(act);
    });
}

// Types into a widget, then moves the focus away so that it is left.
inline void TypeAndLeave(QWidget* edit, const QString& text, QWidget* elsewhere)
{
    edit->setFocus();
    if (auto* spin = qobject_cast<QSpinBox*>(edit))
        spin->selectAll();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    QTest::keyClicks(edit, text);
    elsewhere->setFocus();
    QApplication::processEvents();
}
