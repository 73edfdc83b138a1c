#pragma once
// The map type dialog: edits the map type of the current map's settings live on
// seven pages (land, sea, waters, towns, borders, graticule, background), with
// colour bars for the two gradients and previews of the town and graticule
// styles. Sources, uni colours, gradient stops, the sea brightness and the lake
// and river colours are written at once (and the drawing record kept in step);
// the rest on OK. Cancel puts back the copy taken when the dialog opened, a
// loaded map-type file included.
#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

#include "core/settings/MapSettings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class TColorPickCombo;
class TKartenTypBorderFrame;
class TKartenTypCityFrame;
class TKartentypBackgroundFrame;
class TKartentypGridFrame;

// One gradient page's controls (land or sea).
struct TGradientPage {
    QWidget* Page = nullptr;
    QComboBox* SourceBox = nullptr;
    QComboBox* ShadingBox = nullptr;
    QSlider* BrightnessTrackBar = nullptr;
    QLabel* ColorBar = nullptr;      // 545 x 33
    QImage BarImage;                 // what the bar shows
    QLabel* ColorLabel = nullptr;    // "steColor_dp", "steColorGradation_dp" or "steBrightness_dp"
    QLabel* ExplanationLabel = nullptr;
    QLabel* HintLabel = nullptr;
    std::array<QLineEdit*, 11> Edits{};   // made while the dialog runs
    std::array<QFrame*, 11> Markers{};
};

class TKartentypFenster : public QDialog {
    Q_OBJECT
public:
    explicit TKartentypFenster(QWidget* parent = nullptr);
    ~TKartentypFenster() override;

    // Edits the current map's settings: true on OK; false on Cancel, with the
    // settings as they were.
    bool Execute();

    QTabWidget* PageControl;
    TGradientPage Land;
    TGradientPage Sea;
    QWidget* GewaesserSheet;
    QCheckBox* SeenCheckBox;
    QLabel* LakeColorLabel;
    TColorPickCombo* LakeColorPickCombo;
    QPushButton* LakesSeaColorButton;
    QCheckBox* SeenAntiBox;
    QLabel* LakeNumberLabel;
    QComboBox* SeenDichteBox;
    QCheckBox* FlussCheckBox;
    QLabel* RiverColorLabel;
    TColorPickCombo* RiverColorPickCombo;
    QPushButton* RiversSeaColorButton;
    QCheckBox* FlussAntiBox;
    QLabel* RiverNumberLabel;
    QComboBox* FlussDichteBox;
    QLabel* RiverWidthLabel;
    QComboBox* FlussBreiteBox;
    QCheckBox* FlussZunahmeBox;
    TKartenTypCityFrame* KartenTypCityFrame;
    TKartenTypBorderFrame* KartentypBordersFrame;
    TKartentypGridFrame* KartentypGridFrame;
    TKartentypBackgroundFrame* KartentypBackgroundFrame;
    QPushButton* LoadButton;
    QPushButton* SaveButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // The colour dialog of the bars (Qt's unless replaced); invalid means cancelled.
    std::function<QColor(const QColor& current, QWidget* parent)> AskColor;

    void LoadControls();
    void StoreControls();
    void UpdateLandColorBar();
    void UpdateSeaColorBar();
    void UpdateLakeControls();
    void UpdateRiverControls();

    void LandQuelleBoxChange();
    void WasserQuelleBoxChange();
    void LandHelligkeitTrackBarChange();
    void WasserHelligkeitTrackBarChange();
    void ColorBarMouseDown(bool land, int x);
    void ColorBarMouseMove(bool land);
    void FormMouseMove();
    void HoeheEditExit(int edit);   // 1..11
    void TiefeEditExit(int edit);
    void LakesSeaColorButtonClick();
    void RiversSeaColorButtonClick();
    void LoadButtonClick();
    void SaveButtonClick();
    // The help of the focused control's page: 230, 240 or 250 on the first three, else 60.
    int32_t FocusedHelpContext() const;
    void FormHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGradientPage(TGradientPage& page, bool land);
    void CreateGradientEdits();
    void FreeGradientEdits();
    void UpdateColorBar(TGradientPage& page, bool land);
    void SyncDrawingRecord();
    bool gradientEditsMade_ = false;
};

TKartentypFenster& KartentypFenster();
void FreeKartentypFenster();
