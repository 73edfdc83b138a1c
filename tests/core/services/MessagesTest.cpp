/*
 * Checks that message boxes turn a locale key into text, or show the bare key when the table has
 * no entry. It also checks that help requests keep their order and that the services throw before
 * they are started.
 */
#include <gtest/gtest.h>

#include "core/services/Help.h"
#include "core/services/Messages.h"
#include "tests/support/CoreFixture.h"

using MessagesTest = CoreFixture;

TEST_F(MessagesTest, ErrorAndInfoBoxesShowTheTranslatedTextUnderTheProgramsName)
{
    LocaleTable = {{"steErrorDuringMapCreation", "Fehler", "Error while creating the map."}};
    ShowErrorMessage("steErrorDuringMapCreation");
    ShowInfoMessage("steErrorDuringMapCreation");
    ASSERT_EQ(messages->Shown.size(), 2u);
    EXPECT_EQ(messages->Shown[0].Kind, TMessageKind::Error);
    EXPECT_EQ(messages->Shown[0].Caption, "Ormelind");
    EXPECT_EQ(messages->Shown[0].Text, "Error while creating the map.");
    EXPECT_EQ(messages->Shown[1].Kind, TMessageKind::Information);
}

TEST_F(MessagesTest, AKeyWithoutEntryIsShownAsItIs)
{
    // LocaleTable is left alone here, so the lookup finds no row and falls back to the key.
    ShowErrorMessage("steErrorDuringMapCreation");
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(messages->Shown[0].Text, "steErrorDuringMapCreation");
}

TEST_F(MessagesTest, HelpRequestsAreKeptWithTheirContext)
{
    ShowHelpContext(110);
    ShowHelpContext(60);
    EXPECT_EQ(AppServices().Help().Contexts, (std::vector<int32_t>{110, 60}));
}

// A plain TEST without the fixture, because CoreFixture would start the services.
TEST(AppServices, NotStartedIsAClearError)
{
    EXPECT_FALSE(AppServicesStarted());
    EXPECT_THROW(AppServices(), std::logic_error);
}
