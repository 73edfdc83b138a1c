#pragma once
// The dialog that offers the map-extract templates in a tree of their five
// categories and loads the chosen one into a settings record (the main
// window's Templates command and the new-map dialog's Extract button).
#include <QDialog>

#include <functional>
#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TMapSettingsHolder;

class TKartenausschnittForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 20;

    explicit TKartenausschnittForm(QWidget* parent = nullptr);

    // Shows the dialog; on OK with a template selected, its settings are loaded
    // into the record (settings only) and name := the template's name. False
    // when cancelled, when a category is selected, or when the template cannot
    // be read. An unreadable templates folder shows "steErrorStartedByNetwork".
    bool ChooseTemplate(TMapSettingsHolder& settings, std::string& name);
    bool Choose(TMapSettingsHolder& settings);

    // Fills the tree from the template list (read once per program run).
    void FillTree();
    // The selected template's path; empty for a category or nothing.
    std::string GetSelectedTemplatePath() const;
    // Selects the template by category and name (tests, keyboard users).
    bool SelectTemplate(const std::string& category, const std::string& name);

    QTreeWidget* TreeView;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // How the dialog is shown; exec() unless set (tests answer here).
    std::function<int(TKartenausschnittForm&)> RunModal;

private:
    void ItemDoubleClicked(QTreeWidgetItem* item);
};
