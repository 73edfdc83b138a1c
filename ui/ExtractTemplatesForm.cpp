/*
 * Shows the templates as a two-level tree, categories above and template names below, and turns
 * the chosen item back into a file path from its two texts. ChooseTemplate drives it: it fills the
 * tree when needed, runs the dialog, and loads the template only on result 1. The item texts serve
 * as the lookup keys, so they must stay equal to the names in the shared template list.
 */
#include "ui/ExtractTemplatesForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "core/services/AppServices.h"
#include "ui/HelpKey.h"
#include "core/services/Messages.h"
#include "core/document/ExtractTemplates.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"

TKartenausschnittForm::TKartenausschnittForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("steMapExtractTemplates");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    TreeView = new QTreeWidget(this);
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setMinimumSize(320, 360);
    layout->addWidget(TreeView);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton("ste&Cancel", this);
    HelpButton = new QPushButton("ste&Help", this);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    layout->addLayout(buttons);
    // Result 1 means OK. ChooseTemplate treats every other result as a cancel, so Escape, which
    // gives 0, behaves like the 2 of the Cancel button.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowWindowHelp(this); });
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { ItemDoubleClicked(item); });
    SetHelpContext(this, HelpContext);
    // Runs after all widgets exist, because it replaces the "ste" keys set above. The size is
    // fixed only afterwards, since the translated texts change the size hint.
    LocalizeForm(this);
    setFixedSize(sizeHint());
}

// The list is read before the widget is cleared, so when reading throws, the old tree stays as it
// was. The busy state is ended on both paths and the exception goes on to the caller.
void TKartenausschnittForm::FillTree()
{
    BeginBusy();
    try {
        ExtractTemplates().FillTree();
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
    TreeView->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (const TTemplateCategory& category : ExtractTemplates().Categories()) {
        // An item made with a parent is added to it and owned by it; clear() deletes the whole
        // tree.
        auto* root = new QTreeWidgetItem(TreeView, QStringList{QString::fromStdString(category.Name)});
        root->setIcon(0, folder);
        for (const std::string& name : category.Names) {
            auto* child = new QTreeWidgetItem(root, QStringList{QString::fromStdString(name)});
            child->setIcon(0, icon);
        }
    }
}

std::string TKartenausschnittForm::GetSelectedTemplatePath() const
{
    const QTreeWidgetItem* item = TreeView->currentItem();
    // Only categories have no parent, which is how they are told from templates here and in
    // ItemDoubleClicked.
    if (!item || !item->parent())
        return {};
    return ExtractTemplates().TemplatePath(item->parent()->text(0).toStdString(), item->text(0).toStdString());
}

// Needs a filled tree. Both texts must match exactly, including case; without a match the current
// selection stays.
bool TKartenausschnittForm::SelectTemplate(const std::string& category, const std::string& name)
{
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = TreeView->topLevelItem(i);
        if (root->text(0).toStdString() != category)
            continue;
        for (int k = 0; k < root->childCount(); ++k)
            if (root->child(k)->text(0).toStdString() == name) {
                TreeView->setCurrentItem(root->child(k));
                return true;
            }
    }
    return false;
}

// Makes the item current before closing, because ChooseTemplate reads the current item. On a
// category nothing is chosen.
void TKartenausschnittForm::ItemDoubleClicked(QTreeWidgetItem* item)
{
    if (item && item->parent()) {
        TreeView->setCurrentItem(item);
        done(1);
    }
}

bool TKartenausschnittForm::ChooseTemplate(TMapSettingsHolder& settings, std::string& name)
{
    name.clear();
    // The template list is shared but the tree belongs to this dialog, so a new dialog must fill
    // its tree even when the list has been read.
    if (!ExtractTemplates().Filled() || TreeView->topLevelItemCount() == 0) {
        try {
            FillTree();
        } catch (const std::exception&) {
            AppServices().MessageBoxes().Show(TMessageKind::Error, MessageBoxCaption,
                                              Translate("steErrorStartedByNetwork"));
            return false;
        }
    }
    // A hook in RunModal must return the same codes as the buttons, with 1 for OK.
    const int result = RunModal ? RunModal(*this) : exec();
    if (result != 1)
        return false;
    const std::string path = GetSelectedTemplatePath();
    if (path.empty())
        return false;
    if (!TExtractTemplates::LoadTemplate(settings, path))
        return false;
    // Only the last suffix is removed: "North.Sea.abc" gives "North.Sea". On every earlier return
    // the name stays empty.
    name = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    return true;
}

bool TKartenausschnittForm::Choose(TMapSettingsHolder& settings)
{
    std::string name;
    return ChooseTemplate(settings, name);
}
