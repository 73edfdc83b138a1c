#pragma once
// The new-map dialog: the settings of a new map assembled in a record of its own
// that always starts from the defaults, never from the open map: the extract (the
// whole world or one taken from an extract template), the size (the map size
// frame), land and sea, and lakes, rivers, towns and state borders, with a small
// preview. On OK the whole record goes to the caller.
#include <QDialog>

#include <functional>
#include <string>

#include "core/graphics/MapView.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapViewGeometry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class MapViewWidget;
class TMapSizeFrame;

class TNewMapForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewMapForm(QWidget* parent = nullptr);
    ~TNewMapForm() override;

    // True and the caller's record replaced by the new settings on OK; false and
    // it untouched otherwise. Nothing of the caller's record is read.
    bool Execute(TMapSettingsHolder& settings);

    QGroupBox* ExtractBox;
    QLabel* ExtractLabel;
    QPushButton* ExtractButton;
    QGroupBox* SizeBox;
    TMapSizeFrame* MapSizeFrame;
    QGroupBox* TypeBox;
    QLabel* LandLabel;
    QComboBox* LandComboBox;
    QLabel* SeaLabel;
    QComboBox* SeaComboBox;
    QCheckBox* LakesCheckBox;
    QCheckBox* RiversCheckBox;
    QCheckBox* CitiesCheckBox;
    QCheckBox* BordersCheckBox;
    QGroupBox* PreviewBox;
    MapViewWidget* PreviewWidget;
    TRGImage PreviewRGImage;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // The settings being assembled, while the dialog runs.
    const TMapSettingsHolder& Settings() const { return settings_; }
    bool Updating = false;

    // The view the fitted size fills, and how the preview is drawn (tests set their own).
    std::function<TMapViewGeometry()> View;
    std::function<bool(TRGImage&, const TMapViewGeometry&, const TMapSettingsHolder&)> DrawPreview;

    void ExtractButtonClick();
    void ResetControls();
    void RefitMapSize();
    void ControlsToSettings();
    void UpdatePreview();

private:
    TMapSettingsHolder settings_;
};

TNewMapForm& NewMapForm();
void FreeNewMapForm();
