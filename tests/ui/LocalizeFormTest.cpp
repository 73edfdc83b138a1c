/*
 * Replaces text keys such as "steTitle" in trees of Qt widgets by the words of the current
 * language and reads them back. The fixture fills the table of words, and a test builds widgets
 * whose texts are keys, runs one walk over them and checks the result. LocalizeForm also
 * translates the form it is given, while LocalizeComponents starts below it. Language and table
 * must be set before the walk, since it overwrites the keys and a later walk has nothing left to
 * look up.
 */
#include "tests/core/settings/LocaleFixture.h"

#include "ui/LocalizeForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A row holds the key, the German and the English text; Language 0 takes the last and 1 the middle
// one. Both globals are set after the base class's SetUp, so that they are what the test sees.
class LocalizeFormTest : public LocaleStateTest {
protected:
    void SetUp() override
    {
        LocaleStateTest::SetUp();
        Language = 0;
        LocaleTable = {{"steTitle", "Titel", "Title"},
                       {"ste&OK", "&Gut", "&OK"},
                       {"steHint", "Hinweis", "Hint"},
                       {"steA", "A-de", "A-en"},
                       {"steB", "B-de", "B-en"},
                       {"steTab", "Reiter", "Tab"},
                       {"steGroup", "Gruppe", "Group"},
                       {"steCheck", "Pr\u00fcfen", "Check"},
                       {"steRadio", "Knopf", "Radio"},
                       {"steMenu", "Men\u00fc", "Menu"},
                       {"steItem", "Eintrag", "Item"},
                       {"steColumn", "Spalte", "Column"},
                       {"stePanel", "Tafel", "Panel"},
                       {"steFilter", "Bilder (*.png)", "Pictures (*.png)"},
                       {"steStatus", "Zustand", "Status"}};
    }
};

TEST_F(LocalizeFormTest, TranslatesTheTextsOfCommonWidgets)
{
    QMainWindow form;
    form.setWindowTitle("steTitle");
    auto* central = new QWidget(&form);
    form.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* label = new QLabel("steA", central);
    // Text without a key must come through unchanged, here among widgets that are translated.
    auto* plain = new QLabel("Not a key", central);
    // The ampersand that marks the shortcut is part of the key, so the lookup must use the text as
    // it stands; the translation brings its own ampersand.
    auto* button = new QPushButton("ste&OK", central);
    button->setToolTip("steHint");
    auto* tool = new QToolButton(central);
    tool->setText("steB");
    tool->setStatusTip("steStatus");
    auto* group = new QGroupBox("steGroup", central);
    auto* check = new QCheckBox("steCheck", group);
    auto* radio = new QRadioButton("steRadio", group);
    auto* tabs = new QTabWidget(central);
    // Made without a parent: addTab takes the page over and puts it into the tab widget's inner
    // stack. The label on it is therefore several levels below the form, and the walk must descend
    // that far.
    auto* page = new QWidget;
    auto* nested = new QLabel("steB", page);  // a page's own controls, like a frame's
    tabs->addTab(page, "steTab");
    auto* panel = new QFrame(central);
    // A QFrame has no caption of its own, so the text is kept as a dynamic property, which the
    // walk must look for by name.
    panel->setProperty("caption", QString("stePanel"));
    // The casts give the list one element type, without which the loop's type could not be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(plain),
                       static_cast<QWidget*>(button), static_cast<QWidget*>(tool),
                       static_cast<QWidget*>(group), static_cast<QWidget*>(tabs),
                       static_cast<QWidget*>(panel)})
        layout->addWidget(w);

    QMenu* menu = form.menuBar()->addMenu("steMenu");
    QAction* item = menu->addAction("steItem");
    // A menu inside a menu, with an action of its own, shows that the walk does not stop at the
    // menu bar's first level.
    QMenu* sub = menu->addMenu("steMenu");
    QAction* deep = sub->addAction("ste&OK");
    auto* dock = new QDockWidget("steTitle", &form);
    form.addDockWidget(Qt::LeftDockWidgetArea, dock);
    QToolBar* bar = form.addToolBar("steMenu");

    // One call covers the window title, the central widgets, the menus, the dock and the toolbar.
    LocalizeForm(&form);

    EXPECT_EQ(form.windowTitle(), "Title");
    EXPECT_EQ(label->text(), "A-en");
    EXPECT_EQ(plain->text(), "Not a key");
    EXPECT_EQ(button->text(), "&OK");
    EXPECT_EQ(button->toolTip(), "Hint");
    EXPECT_EQ(tool->text(), "B-en");
    EXPECT_EQ(tool->statusTip(), "Status");
    EXPECT_EQ(group->title(), "Group");
    EXPECT_EQ(check->text(), "Check");
    EXPECT_EQ(radio->text(), "Radio");
    EXPECT_EQ(tabs->tabText(0), "Tab");
    EXPECT_EQ(nested->text(), "B-en");
    EXPECT_EQ(panel->property("caption").toString(), "Panel");
    EXPECT_EQ(menu->title(), "Menu");
    EXPECT_EQ(item->text(), "Item");
    EXPECT_EQ(sub->title(), "Menu");
    EXPECT_EQ(deep->text(), "&OK");
    EXPECT_EQ(dock->windowTitle(), "Title");
    EXPECT_EQ(bar->windowTitle(), "Menu");

    // A second walk changes nothing: translated texts no longer begin with "ste".
    LocalizeForm(&form);
    EXPECT_EQ(button->text(), "&OK");
}

TEST_F(LocalizeFormTest, GermanTextsWithUmlauts)
{
    // Set before the walk, which reads the language while it replaces the texts.
    Language = 1;
    QWidget form;
    auto* check = new QCheckBox("steCheck", &form);
    // This menu hangs on no menu bar; it is reached as a child of the form.
    auto* menu = new QMenu("steMenu", &form);
    LocalizeForm(&form);
    // The table holds the umlauts as bytes, so the expected text is decoded as UTF-8 too.
    EXPECT_EQ(check->text(), QString::fromUtf8("Pr\u00fcfen"));
    EXPECT_EQ(menu->title(), QString::fromUtf8("Men\u00fc"));
}

TEST_F(LocalizeFormTest, ComboBoxSelectsItsTagWhenItemsWereTranslated)
{
    QWidget form;
    auto* keyed = new QComboBox(&form);
    keyed->addItems({"steA", "steB"});
    keyed->setToolTip("steHint");
    // The tag names the entry to select after translation. It differs from the current index 0, so
    // the final 1 can only come from the tag.
    keyed->setProperty("tag", 1);
    keyed->setCurrentIndex(0);

    auto* untagged = new QComboBox(&form);
    // One translated entry out of two is enough to have the selection set anew, from 1 to 0.
    untagged->addItems({"plain", "steB"});
    untagged->setCurrentIndex(1);

    auto* plain = new QComboBox(&form);
    plain->addItems({"one", "two", "three"});
    // A tag of 0 against a current index of 2: as no entry is a key, the tag must not be applied.
    plain->setProperty("tag", 0);
    plain->setCurrentIndex(2);

    auto* editable = new QComboBox(&form);
    editable->setEditable(true);
    editable->addItems({"10", "20"});
    // The typed text is not among the entries, so it has to be translated apart from them.
    editable->setEditText("steA");

    LocalizeComponents(&form);

    EXPECT_EQ(keyed->itemText(0), "A-en");
    EXPECT_EQ(keyed->itemText(1), "B-en");
    EXPECT_EQ(keyed->currentIndex(), 1);
    EXPECT_EQ(keyed->toolTip(), "Hint");
    EXPECT_EQ(untagged->currentIndex(), 0);  // no tag: 0, as an unset tag reads
    EXPECT_EQ(plain->currentIndex(), 2);     // nothing translated: selection untouched
    EXPECT_EQ(editable->currentText(), "A-en");
}

TEST_F(LocalizeFormTest, HeaderSectionsOfItemViews)
{
    QWidget form;
    auto* tree = new QTreeWidget(&form);
    // A fixed heading between two keys shows that sections are handled one by one and keep their
    // places.
    tree->setHeaderLabels({"steColumn", "Fixed", "steA"});
    auto* table = new QTableView(&form);
    // Header texts belong to the model, not to the view, so the results are read back from the
    // model, for columns and rows alike.
    auto* model = new QStandardItemModel(2, 2, table);
    model->setHorizontalHeaderLabels({"steColumn", "steB"});
    model->setVerticalHeaderLabels({"steA", "row"});
    table->setModel(model);

    LocalizeComponents(&form);

    EXPECT_EQ(tree->headerItem()->text(0), "Column");
    EXPECT_EQ(tree->headerItem()->text(1), "Fixed");
    EXPECT_EQ(tree->headerItem()->text(2), "A-en");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Column");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "B-en");
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "A-en");
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "row");
}

TEST_F(LocalizeFormTest, FileDialogFiltersAndFilterProperties)
{
    QWidget form;
    auto* dialog = new QFileDialog(&form);
    // Keeps to Qt's own dialog, so the test does not depend on one from the platform.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The filters are a list; the entry that is no key must stay in its place beside the
    // translated one.
    dialog->setNameFilters({"steFilter", "All files (*)"});
    // A bare QObject, no widget: the walk must look at the other children too and find the filter
    // as a dynamic property.
    auto* ownDialog = new QObject(&form);
    ownDialog->setProperty("filter", QString("steFilter"));

    LocalizeComponents(&form);

    EXPECT_EQ(dialog->nameFilters(), QStringList({"Pictures (*.png)", "All files (*)"}));
    EXPECT_EQ(ownDialog->property("filter").toString(), "Pictures (*.png)");
}

TEST_F(LocalizeFormTest, ComponentsLeaveTheOwnerItselfAlone)
{
    QDialog dialog;
    // The title is a valid key, so it would change if the walk touched its owner.
    dialog.setWindowTitle("steTitle");
    auto* label = new QLabel("steA", &dialog);
    LocalizeComponents(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "steTitle");
    EXPECT_EQ(label->text(), "A-en");
    // Null is allowed for both calls; they have nothing to walk and must simply return.
    LocalizeForm(nullptr);
    LocalizeComponents(nullptr);
}

} // namespace
