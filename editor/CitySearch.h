#pragma once
// The town search window: beside the map while the editor is in the town-search
// mode, it lists every town of the town table on the drawn map with at least a
// chosen number of inhabitants (native-language names as entries of their own),
// shows the chosen town, and places it on the map as the generated symbol and
// label that map drawing would make for it.
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/MapSettings.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStringListModel;
class TOrmelindMainForm;

class TCitySearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TCitySearchForm(TOrmelindMainForm& mainForm);
    ~TCitySearchForm() override;

    // The first call builds the list of all names, later calls rebuild the
    // listed towns only when the limit or the extract changed; then shows.
    void ShowSearch();

    void BuildNameList();
    void RebuildList();
    bool NeedsRebuild() const;
    bool IsTownListed(int32_t town) const;
    void ShowSelectedTown();
    void CityButtonClick();
    void PlaceTown(int32_t town, const std::string& name, bool labelExists, bool symbolExists, double lat, double lon);

    static std::string DisplayName(int32_t value);
    static std::string NativeName(int32_t town);
    static int32_t TownPopulation(int32_t town);
    static int32_t TownClassOf(int32_t population);
    // The least population of the limit box's entry ("> 100 000" is 100000).
    static int32_t LimitOfEntry(int index);

    bool NamesBuilt = false;
    bool Updating = true;
    int32_t PopulationLimit = -1;
    int32_t SelectedIndex = 0;
    // Every name: value n (own name of town n) or -n (its native name), display text; sorted by text.
    std::vector<std::pair<int32_t, std::string>> NameList;
    std::vector<int32_t> ListedTowns;
    // How many times the listed towns were rebuilt (for the window's own checks).
    int32_t Rebuilds = 0;

    QComboBox* InhabitantsComboBox = nullptr;
    QComboBox* CityBox = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* InhabitantsLabel = nullptr;
    QLabel* PositionLabel = nullptr;
    QLabel* ProgressLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* CityButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowProgress(bool shown);
    TOrmelindMainForm& main_;
    TMapSettingsHolder settings_;
    QStringListModel* model_ = nullptr;
};
