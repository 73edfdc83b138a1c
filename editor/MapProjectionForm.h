#pragma once
// The projection dialog: one of the six projections for a map, with a small
// preview of the map in the chosen projection. On OK the projection and the
// extract, limited to what that projection can draw, go back to the caller.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/graphics/MapView.h"
#include "core/settings/MapSettings.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class MapViewWidget;
struct TMapViewGeometry;

// Limits the extract to what the record's projection can draw: within the poles
// for the projections drawn from the rotation centre's latitude, at most 270
// degrees of longitude for The Times and 180 for the conic and the azimuthal
// projections (the map width shrinks with the span, so the scale stays), and the
// conic never pole to pole. A fixed size keeps its total size.
void ApplyExtentLimits(TMapSettingsRec& settings);

class TMapProjectionForm : public QDialog {
    Q_OBJECT
public:
    explicit TMapProjectionForm(QWidget* parent = nullptr);
    ~TMapProjectionForm() override;

    // Runs the dialog: true and the settings updated on OK, false and the
    // settings untouched otherwise.
    bool Execute(TMapSettingsHolder& settings);

    static uint8_t ItemToProjection(int32_t item);
    static int32_t ProjectionToItem(uint8_t projection);

    QGroupBox* ProjektionGroup;
    QButtonGroup* ProjektionButtons;
    QGroupBox* GroupBox1;
    MapViewWidget* PreviewWidget;
    TRGImage PreviewImage;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // How the preview is drawn (the map drawing's preview; tests put their own).
    std::function<bool(TRGImage&, const TMapViewGeometry&, const TMapSettingsHolder&)> DrawPreview;
    // The projection being chosen, while the dialog runs.
    uint8_t WorkingProjection() const { return working_.Rec.Projection; }

    void ProjektionGroupClick();
    void UpdatePreview();

private:
    void FillProjectionList();
    TMapSettingsHolder working_;
    bool updating_ = false;
};

// The editor's one projection dialog (made on first use, freed by FreeMapProjectionForm).
TMapProjectionForm& MapProjectionForm();
void FreeMapProjectionForm();
