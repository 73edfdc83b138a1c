// The Qt check-box prompts: Yes only while the box is unchecked where asked, the
// box's state returned with the answer, F1 and the Help button opening help,
// and a closed notice counting as its one button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/CheckBoxPrompts.h"
#include "platform/widgets/QtCheckBoxPrompts.h"

namespace {

// Runs the step on the open prompt once it shows.
void OnThePrompt(std::function<void(QDialog&)> step)
{
    QTimer::singleShot(0, [step] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "CheckBoxPrompt")
                step(*d);
    });
}

TEST(QtCheckBoxPrompts, YesOnlyWhileUncheckedAndTheBoxComesBack)
{
    TQtCheckBoxPrompts prompts;
    TCheckBoxPrompt question{"Geodata", "Try again?", "Not again", "&Yes", "&No", "", {}, true};
    bool yesEnabledWhenChecked = true;
    OnThePrompt([&](QDialog& d) {
        d.findChild<QCheckBox*>("PromptCheck")->click();
        yesEnabledWhenChecked = d.findChild<QPushButton*>("PromptYes")->isEnabled();
        d.findChild<QPushButton*>("PromptNo")->click();
    });
    TCheckBoxAnswer a = prompts.Ask(question);
    EXPECT_FALSE(yesEnabledWhenChecked);
    EXPECT_FALSE(a.Yes);
    EXPECT_TRUE(a.Checked);

    OnThePrompt([](QDialog& d) { d.findChild<QPushButton*>("PromptYes")->click(); });
    a = prompts.Ask(question);
    EXPECT_TRUE(a.Yes);
    EXPECT_FALSE(a.Checked);
}

TEST(QtCheckBoxPrompts, ANoticeOpensHelpAndClosingItCountsAsOk)
{
    TQtCheckBoxPrompts prompts;
    int helped = 0;
    TCheckBoxPrompt notice{"Geodata", "Needed.", "Don't show again", "&OK", "", "&Help", [&] { ++helped; }, false};
    OnThePrompt([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F1);
        d.findChild<QPushButton*>("PromptHelp")->click();
        d.findChild<QCheckBox*>("PromptCheck")->click();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    const TCheckBoxAnswer a = prompts.Ask(notice);
    EXPECT_EQ(helped, 2);
    EXPECT_TRUE(a.Yes);
    EXPECT_TRUE(a.Checked);
}

} // namespace
