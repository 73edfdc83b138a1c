// Extract templates: five category folders of settings-only documents, read
// once per run, folder names and extensions in any letter case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/document/ExtractTemplates.h"
#include "core/settings/Localization.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

// Exercises the template list against real folders built below the fixture's temporary folder. The
// list lives in one object shared by the whole process, so SetUp points it at an empty place and
// resets it, and TearDown resets it again before restoring the folder. AddTemplate writes
// documents that differ in map width, and the tests use that number to prove which file a path led
// to.
class ExtractTemplatesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        saved = ExtractTemplatesFolder;
        ExtractTemplatesFolder = Folder + "Templates/";
        ExtractTemplates().Reset();
    }
    void TearDown() override
    {
        ExtractTemplates().Reset();
        ExtractTemplatesFolder = saved;
        // Language is global as well; the German test sets it to 1, and later tests expect 0.
        Language = 0;
        DocumentFixture::TearDown();
    }
    // A template of the given map width in the category folder.
    void AddTemplate(const std::string& folder, const std::string& file, int32_t width)
    {
        QDir().mkpath(QString::fromStdString(ExtractTemplatesFolder + folder));
        TMapSettingsHolder s;
        InitMapSettings(s);
        s.Rec.MapWidth = width;
        // The last argument is false here, and the document is written from a settings holder
        // alone, without touching the current map's settings.
        ASSERT_TRUE(SaveMapDocument(s, ExtractTemplatesFolder + folder + "/" + file, false));
        DoneMapSettings(s);
    }
    std::string saved;
};

TEST_F(ExtractTemplatesTest, CategoriesListTheirTemplatesOnce)
{
    AddTemplate("World maps", "Globe.OLR", 700);
    AddTemplate("World maps", "atlas.olr", 701);
    AddTemplate("marine CHARTS", "Baltic.OLR", 702);
    AddTemplate("Pole maps", "Arctic.OLR", 703);
    AddTemplate("National maps", "Globe.OLR", 704);   // same name, other category
    QFile(QString::fromStdString(ExtractTemplatesFolder + "World maps/readme.txt")).open(QIODevice::WriteOnly);
    ExtractTemplates().FillTree();
    const auto& c = ExtractTemplates().Categories();
    // Five categories are listed although only four folders exist on disk.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].Name, "World maps");
    // Names are sorted without regard to case: in plain byte order "Globe" would come before
    // "atlas". The extension is dropped, and readme.txt does not appear.
    EXPECT_EQ(c[0].Names, (std::vector<std::string>{"atlas", "Globe"}));
    EXPECT_TRUE(c[1].Names.empty());   // no folder: an empty category
    EXPECT_EQ(c[2].Names, std::vector<std::string>{"Globe"});
    EXPECT_EQ(c[4].Names, std::vector<std::string>{"Baltic"});
    // The paths of all categories together: 2 + 0 + 1 + 1 + 1 = 5.
    EXPECT_EQ(ExtractTemplates().TemplatePaths().size(), 5u);

    TMapSettingsHolder s;
    InitMapSettings(s);
    ASSERT_TRUE(TExtractTemplates::LoadTemplate(s, ExtractTemplates().TemplatePath("National maps", "Globe")));
    EXPECT_EQ(s.Rec.MapWidth, 704);
    ASSERT_TRUE(TExtractTemplates::LoadTemplate(s, ExtractTemplates().TemplatePath("World maps", "Globe")));
    EXPECT_EQ(s.Rec.MapWidth, 700);
    // An empty name, or a name that exists only in another category, gives an empty path instead
    // of an error.
    EXPECT_TRUE(ExtractTemplates().TemplatePath("World maps", "").empty());
    EXPECT_TRUE(ExtractTemplates().TemplatePath("Pole maps", "Baltic").empty());
    DoneMapSettings(s);

    // Read once per run: a template added later appears only after a restart.
    AddTemplate("World maps", "Later.OLR", 705);
    // The list is already filled, so this call leaves the two old names; after Reset the next call
    // reads the folder again and finds three.
    ExtractTemplates().FillTree();
    EXPECT_EQ(ExtractTemplates().Categories()[0].Names.size(), 2u);
    ExtractTemplates().Reset();
    ExtractTemplates().FillTree();
    EXPECT_EQ(ExtractTemplates().Categories()[0].Names.size(), 3u);
}

TEST_F(ExtractTemplatesTest, GermanFoldersAndDamagedTemplates)
{
    Language = 1;
    AddTemplate("L\u00e4nderkarten", "Schweiz.OLR", 640);
    QFile broken(QString::fromStdString(ExtractTemplatesFolder + "Länderkarten/Kaputt.OLR"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Five bytes are no document, yet the file is still listed, because the listing does not
    // depend on the content. Only loading fails, and it must leave the caller's settings as they
    // were, here the width of 11.
    broken.write("short");
    broken.close();
    ExtractTemplates().FillTree();
    EXPECT_EQ(ExtractTemplates().Categories()[2].Name, "L\u00e4nderkarten");
    EXPECT_EQ(ExtractTemplates().Categories()[2].Names, (std::vector<std::string>{"Kaputt", "Schweiz"}));
    TMapSettingsHolder s;
    InitMapSettings(s);
    s.Rec.MapWidth = 11;
    EXPECT_FALSE(TExtractTemplates::LoadTemplate(s, ExtractTemplates().TemplatePath("L\u00e4nderkarten", "Kaputt")));
    EXPECT_EQ(s.Rec.MapWidth, 11);
    DoneMapSettings(s);
}

TEST_F(ExtractTemplatesTest, UnreadableTemplatesFolderIsAnErrorAndTriedAgain)
{
    QFile file(QString::fromStdString(Folder + "Templates"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));   // a file where the folder should be
    file.close();
    ExtractTemplatesFolder = Folder + "Templates";
    EXPECT_THROW(ExtractTemplates().FillTree(), std::runtime_error);
    // A failed read must not count as filled. That is why the later FillTree reads the repaired
    // folder without a Reset in between.
    EXPECT_FALSE(ExtractTemplates().Filled());
    QFile::remove(QString::fromStdString(Folder + "Templates"));
    ExtractTemplatesFolder = Folder + "Templates/";
    AddTemplate("Pole maps", "South.OLR", 300);
    ExtractTemplates().FillTree();
    EXPECT_TRUE(ExtractTemplates().Filled());
    EXPECT_EQ(ExtractTemplates().Categories()[3].Names, std::vector<std::string>{"South"});
}

} // namespace
