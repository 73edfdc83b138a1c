/*
 * Builds the dialog that asks how a film's timings follow a changed length, and carries out the
 * answer. The constructor sets up the widgets once; AdjustTimings can then be called repeatedly
 * and chooses between no work, a silent rescale and a modal question. The timings are changed by
 * the list it is given, and the dialog keeps nothing of that list between calls.
 */
#include "studio/DurationChange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/HelpKey.h"
#include "studio/AnimationLists.h"

TDurationChangeForm::TDurationChangeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("DurationChangeForm");
    setWindowTitle("steAdjustTimevalue");
    auto* layout = new QVBoxLayout(this);
    DurationChangeLabel = new QLabel("steDurationChangeExplanation", this);
    DurationChangeLabel->setObjectName("DurationChangeLabel");
    DurationChangeLabel->setWordWrap(true);
    RelativeButton = new QRadioButton("steRelativeDurationAdjust", this);
    RelativeButton->setObjectName("RelativeButton");
    // Both radio buttons share this dialog as parent, so Qt makes them exclusive: checking one
    // unchecks the other.
    RelativeButton->setChecked(true);
    AbsoluteButton = new QRadioButton("steAbsoluteDurationAdjust", this);
    AbsoluteButton->setObjectName("AbsoluteButton");
    layout->addWidget(DurationChangeLabel);
    layout->addWidget(RelativeButton);
    layout->addWidget(AbsoluteButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    HelpButton = new QPushButton("ste&Help", this);
    HelpButton->setObjectName("HelpButton");
    for (QPushButton* b : {OKButton, CancelButton, HelpButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter with the focus on Help then still goes to OK, the default button.
    HelpButton->setAutoDefault(false);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowWindowHelp(this); });
    SetHelpContext(this, HelpContext);
    resize(380, sizeHint().height());
}

bool TDurationChangeForm::AdjustTimings(TAnimationList& list, const TVideoTime& oldDuration,
                                        const TVideoTime& newDuration, bool withoutAsking)
{
    if (!newDuration.SameTime(oldDuration)) {
        if (!list.HasTimings())
            return true;
        if (!withoutAsking) {
            // An earlier question may have left the absolute choice checked, as the form keeps its
            // state between calls.
            RelativeButton->setChecked(true);
            // The explanation wraps at the dialog's width in the interface language.
            resize(380, heightForWidth(380) > 0 ? heightForWidth(380) : sizeHint().height());
            if (exec() != QDialog::Accepted)
                return false;
            if (AbsoluteButton->isChecked()) {
                list.RescaleAbsolute(oldDuration, newDuration);
                return true;
            }
        }
        // Reached after OK with the relative choice and, without a question, when withoutAsking is
        // set.
        list.RescaleRelative(oldDuration, newDuration);
        return true;
    }
    // The length is the same here: a film of 60 s going from 25 to 30 frames per second is
    // rescaled without a question.
    if (newDuration.SameFrameRate(oldDuration) || !list.HasTimings())
        return true;
    list.RescaleRelative(oldDuration, newDuration);
    return true;
}
