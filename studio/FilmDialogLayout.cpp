#include "studio/FilmDialogLayout.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "core/app/HelpKey.h"
#include "studio/SettingsFile.h"
#include "studio/SettingsFormat.h"
#include "studio/VideoTimeEdit.h"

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
    buttons.First->setDefault(true);
    buttons.Cancel = AddDialogButton(dialog, row, "ste&Cancel", "CancelButton");
    buttons.Help = AddDialogButton(dialog, row, "ste&Help", "HelpButton");
    layout->addLayout(row);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(buttons.Help, &QPushButton::clicked, dialog, [dialog] { ShowWindowHelp(dialog); });
    return buttons;
}
