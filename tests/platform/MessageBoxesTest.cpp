/*
 * Checks the answers that questions give and the language their texts appear in. The core's
 * questions run against the fixture's message service, which hands out prepared answers and
 * records what was shown. The Qt boxes are really opened, and a timer set beforehand clicks them,
 * because Ask returns only after the box is closed. Language 1 is German and 0 is English.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "core/services/Messages.h"
#include "platform/QtTranslations.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "tests/support/CoreFixture.h"

namespace {

// Presses the button of the open message box whose role is given, after noting
// the texts of its buttons.
void AnswerTheBoxWith(QMessageBox::StandardButton which, QStringList& texts)
{
    // The timer fires once an event loop runs, here the one of the open box, so this must be
    // called before Ask. The list is held by reference and has to live until then.
    QTimer::singleShot(0, [which, &texts] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            // button() gives null for a button the box does not have, so the one asked for must
            // belong to the set passed to Ask.
            box->button(which)->click();
        }
    });
}

} // namespace

using QuestionsTest = CoreFixture;

TEST_F(QuestionsTest, AQuestionTakesTheUsersAnswerAndAClosedBoxNeverSaysYes)
{
    LocaleTable = {{"steSaveChanges", "Speichern?", "Save the changes?"}};
    // Two answers for four questions: when they are used up, the box counts as closed, which gives
    // Cancel where that button exists and No otherwise.
    messages->Answers = {TMessageAnswer::Yes, TMessageAnswer::No};
    EXPECT_EQ(AskQuestion("steSaveChanges", TMessageButtons::YesNoCancel), TMessageAnswer::Yes);
    EXPECT_EQ(AskQuestion("steSaveChanges", TMessageButtons::YesNoCancel), TMessageAnswer::No);
    EXPECT_EQ(AskQuestion("steSaveChanges", TMessageButtons::YesNoCancel), TMessageAnswer::Cancel);
    EXPECT_EQ(AskQuestion("steSaveChanges", TMessageButtons::YesNo), TMessageAnswer::No);
    ASSERT_EQ(messages->Shown.size(), 4u);
    EXPECT_EQ(messages->Shown[0].Kind, TMessageKind::Question);
    EXPECT_EQ(messages->Shown[0].Text, "Save the changes?");
    EXPECT_EQ(messages->Shown[0].Buttons, TMessageButtons::YesNoCancel);
}

TEST(QtMessageBoxes, QtsButtonsSpeakTheInterfaceLanguage)
{
    TQtMessageBoxes boxes;
    QStringList texts;
    AnswerTheBoxWith(QMessageBox::No, texts);
    EXPECT_EQ(boxes.Ask(TMessageKind::Question, "Ormelind", "?", TMessageButtons::YesNoCancel), TMessageAnswer::No);
    EXPECT_TRUE(texts.contains("&Yes")) << texts.join(",").toStdString();

    // Stops the test if the German texts cannot be loaded, since the checks below would then only
    // find English buttons.
    ASSERT_TRUE(InstallQtTranslations(1));
    texts.clear();
    AnswerTheBoxWith(QMessageBox::Yes, texts);
    EXPECT_EQ(boxes.Ask(TMessageKind::Question, "Ormelind", "?", TMessageButtons::YesNo), TMessageAnswer::Yes);
    EXPECT_TRUE(texts.contains("&Ja")) << texts.join(",").toStdString();
    EXPECT_TRUE(texts.contains("&Nein")) << texts.join(",").toStdString();

    // Back to English: Qt's own texts again.
    EXPECT_TRUE(InstallQtTranslations(0));
    texts.clear();
    AnswerTheBoxWith(QMessageBox::Cancel, texts);
    EXPECT_EQ(boxes.Ask(TMessageKind::Warning, "Ormelind", "?", TMessageButtons::OkCancel), TMessageAnswer::Cancel);
    EXPECT_TRUE(texts.contains("&Cancel") || texts.contains("Cancel")) << texts.join(",").toStdString();
}

TEST_F(QuestionsTest, TheProgramsOwnFailuresSpeakTheInterfaceLanguage)
{
    // Without a table (its loading may be what failed) a built-in text of the language.
    Language = 1;
    EXPECT_EQ(StartUpFailureText("Data/Locale/Locale.CSV"), "Das Programm kann nicht starten:\nData/Locale/Locale.CSV");
    Language = 0;
    EXPECT_EQ(StartUpFailureText("x"), "The program cannot start:\nx");
    LocaleTable = {{"steErrorDuringStartUp", "Start scheitert: $", "Start failed: $"},
                   {"steErrorWritingSettings", "Nicht gespeichert: $", "Not saved: $"}};
    Language = 1;
    // A text from the table takes the place of the built-in one, and its $ is replaced by the
    // argument.
    EXPECT_EQ(StartUpFailureText("x"), "Start scheitert: x");
    EXPECT_EQ(SettingsNotSavedText("/p/Ormelind.INI"), "Nicht gespeichert: /p/Ormelind.INI");
}
