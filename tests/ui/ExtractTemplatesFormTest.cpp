// The templates dialog: the tree of the five categories, OK on a template
// loads it, a category node or Cancel loads nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "ui/ExtractTemplatesForm.h"
#include "core/document/ExtractTemplates.h"
#include "core/document/MapDocument.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "tests/support/CoreFixture.h"

namespace {

// Points the global templates folder at a temporary one that holds a single template. The saved
// map is 812 wide and the target 5, so the target's width tells whether a template was loaded.
class ExtractTemplatesFormTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        saved = ExtractTemplatesFolder;
        ExtractTemplatesFolder = dir.path().toStdString() + "/";
        // The template list is shared between tests, so it is reset once the folder has changed
        // and again in TearDown.
        ExtractTemplates().Reset();
        QDir().mkpath(dir.path() + "/Continental maps");
        TMapSettingsHolder s;
        InitMapSettings(s);
        s.Rec.MapWidth = 812;
        ASSERT_TRUE(SaveMapDocument(s, ExtractTemplatesFolder + "Continental maps/Europe.OLR", false));
        DoneMapSettings(s);
        InitMapSettings(target);
        target.Rec.MapWidth = 5;
    }
    void TearDown() override
    {
        DoneMapSettings(target);
        ExtractTemplates().Reset();
        ExtractTemplatesFolder = saved;
        CoreFixture::TearDown();
    }
    QTemporaryDir dir;
    std::string saved;
    TMapSettingsHolder target;
};

TEST_F(ExtractTemplatesFormTest, OkOnATemplateLoadsIt)
{
    TKartenausschnittForm form;
    // RunModal stands in for the modal loop: the function acts as the user and its return value is
    // the dialog's result, 1 for OK and 2 for Cancel.
    form.RunModal = [](TKartenausschnittForm& f) {
        // Five categories appear although just one has a folder on disk; Continental maps is the
        // second.
        EXPECT_EQ(f.TreeView->topLevelItemCount(), 5);
        EXPECT_EQ(f.TreeView->topLevelItem(1)->childCount(), 1);
        EXPECT_TRUE(f.SelectTemplate("Continental maps", "Europe"));
        return 1;
    };
    std::string name;
    ASSERT_TRUE(form.ChooseTemplate(target, name));
    EXPECT_EQ(name, "Europe");
    EXPECT_EQ(target.Rec.MapWidth, 812);
}

TEST_F(ExtractTemplatesFormTest, CategoryNodeOrCancelLoadsNothing)
{
    TKartenausschnittForm form;
    // OK is given here, but the current item is a category and has no template to load.
    form.RunModal = [](TKartenausschnittForm& f) {
        f.TreeView->setCurrentItem(f.TreeView->topLevelItem(1));
        return 1;
    };
    EXPECT_FALSE(form.Choose(target));
    form.RunModal = [](TKartenausschnittForm& f) {
        // The reverse case: a template is selected, yet the result is not OK.
        f.SelectTemplate("Continental maps", "Europe");
        return 2;
    };
    EXPECT_FALSE(form.Choose(target));
    EXPECT_EQ(target.Rec.MapWidth, 5);
}

TEST_F(ExtractTemplatesFormTest, DoubleClickOnATemplateIsOk)
{
    TKartenausschnittForm form;
    form.FillTree();
    QTreeWidgetItem* europe = form.TreeView->topLevelItem(1)->child(0);
    // The signal is sent without a modal run, so the result of 1 must come from the dialog's own
    // double-click handler.
    emit form.TreeView->itemDoubleClicked(europe, 0);
    EXPECT_EQ(form.result(), 1);
    EXPECT_FALSE(form.GetSelectedTemplatePath().empty());
}

TEST_F(ExtractTemplatesFormTest, UnreadableFolderShowsTheNetworkError)
{
    ExtractTemplates().Reset();
    // A plain file where the folder should be cannot be listed as a directory, whatever the rights
    // of the user running the test.
    QFile file(dir.path() + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ExtractTemplatesFolder = (dir.path() + "/file").toStdString();
    TKartenausschnittForm form;
    bool shown = false;
    form.RunModal = [&](TKartenausschnittForm&) {
        shown = true;
        return 1;
    };
    EXPECT_FALSE(form.Choose(target));
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_EQ(messages->Shown[0].Text, "steErrorStartedByNetwork");
}

} // namespace
