/*
 * Builds the parts the film dialogs share and gives a dialog its size and place before it is
 * shown. AddFilmSettingsGroups stacks the three groups through AddFilmGroup, and
 * AddFilmDialogButtons ends the column with the button row, so the groups have to be added first.
 * The widgets belong to the dialog through Qt's parents; the returned structs just point to them.
 * FitAndPlaceFilmDialog works on the finished dialog and can be repeated.
 */
#include "studio/FilmDialogLayout.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

#include "ui/HelpKey.h"
#include "studio/SettingsFile.h"
#include "studio/SettingsFormat.h"
#include "studio/VideoTimeEdit.h"

// The dialog must already have its layout, since the group is appended to it; the order of calls
// is the order on the screen.
QGroupBox* AddFilmGroup(QWidget* dialog, const char* title, QWidget* contents, QWidget* hint)
{
    auto* group = new QGroupBox(title, dialog);
    auto* layout = new QHBoxLayout(group);
    contents->setParent(group);
    layout->addWidget(contents);
    if (hint) {
        hint->setParent(group);
        layout->addWidget(hint);
    }
    layout->addStretch(1);
    dialog->layout()->addWidget(group);
    return group;
}

QPushButton* AddDialogButton(QWidget* dialog, QHBoxLayout* row, const char* text, const char* name)
{
    auto* b = new QPushButton(text, dialog);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}


TFilmSettingsGroups AddFilmSettingsGroups(QWidget* dialog)
{
    TFilmSettingsGroups groups;
    groups.VideoTimeFrame = new TVideoTimeFrame;
    groups.DurationBox =
        AddFilmGroup(dialog, "steCompleteDuration", groups.VideoTimeFrame, new QLabel("ste(MinSecFrames)"));
    groups.FormatFrame = new TSettingsFormatFrame;
    groups.FormatBox = AddFilmGroup(dialog, "steFormat", groups.FormatFrame, nullptr);
    groups.FileFrame = new TSettingsFileFrame;
    groups.FileBox = AddFilmGroup(dialog, "steFile", groups.FileFrame, nullptr);
    // The length keeps its time when the rate changes; its frames follow the new rate.
    TVideoTimeFrame* time = groups.VideoTimeFrame;
    // The lambda takes a copy of the pointer, because groups is gone when this function returns.
    QObject::connect(groups.FormatFrame, &TSettingsFormatFrame::FrameRateChanged, dialog, [time](double rate) {
        time->GetTime();
        time->SetFrameRate(rate);
        time->Redisplay();
    });
    return groups;
}

TFilmDialogButtons AddFilmDialogButtons(QDialog* dialog, QBoxLayout* layout, const char* firstText,
                                        const char* firstName)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    TFilmDialogButtons buttons;
    buttons.First = AddDialogButton(dialog, row, firstText, firstName);
    // With autoDefault off for the three buttons, Enter goes to this one even while Cancel or Help
    // has the focus.
    buttons.First->setDefault(true);
    buttons.Cancel = AddDialogButton(dialog, row, "ste&Cancel", "CancelButton");
    buttons.Help = AddDialogButton(dialog, row, "ste&Help", "HelpButton");
    // Room the groups do not need stays above the buttons: no group stretches.
    layout->addStretch(1);
    layout->addLayout(row);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(buttons.Help, &QPushButton::clicked, dialog, [dialog] { ShowWindowHelp(dialog); });
    return buttons;
}

void FitAndPlaceFilmDialog(QDialog* dialog)
{
    // The rows hidden or shown for this document ask their layouts to update
    // later: done now, the dialog takes the size its rows need.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = dialog->layout()) {
        layout->invalidate();
        layout->activate();
    }
    dialog->resize(dialog->sizeHint().expandedTo(dialog->minimumSizeHint()));

    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : dialog->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's decoration as the window system last gave it (none before the first show).
    const QRect frame = dialog->frameGeometry(), inner = dialog->geometry();
    // QRect::right() is left plus width minus 1; both rectangles share this, so the differences
    // are the plain border widths.
    const QMargins decoration(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                              frame.bottom() - inner.bottom());
    const QSize outer = dialog->size().grownBy(decoration);
    const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    // move() places the corner of the frame, so the centring uses the size with its decoration.
    QPoint topLeft(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
    // On a screen from 0 to 1919 a dialog 600 wide may start at 1320 at most: a centre of 1800
    // gives 1500, which becomes 1320. For a dialog wider than the screen, max() keeps the two
    // bounds in order, as clamp requires, and the left edge stays in view.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    dialog->move(topLeft);
}
