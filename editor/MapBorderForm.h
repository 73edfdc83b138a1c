#pragma once
// The extract borders dialog: the four borders of the map extract in degrees,
// minutes and seconds, each part with arrow buttons that move the border by one
// degree, minute or second of the geographic coordinate shown on the extract's
// centre line, and the resulting map size. On OK the caller's record gets the new
// extract and size; its margins and everything else stay as they came.
#include <QDialog>

#include <array>

#include "core/settings/MapSettings.h"
#include "editor/MapBorderMath.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSpinButton;

// One part (degrees, minutes or seconds) of a border display: its value and the
// arrows below it.
struct TGradEinzelEdit {
    QLabel* ValueLabel = nullptr;
    TSpinButton* UpDown = nullptr;
};

// One border: its three parts, the hemisphere, a frame behind them, and the value
// in the extract's own coordinates.
struct TGradEdit {
    std::array<TGradEinzelEdit, 3> Parts;  // degrees, minutes, seconds
    QLabel* HemisphereLabel = nullptr;
    QFrame* Frame = nullptr;
    double Value = 0;
};

class TMapBorderForm : public QDialog {
    Q_OBJECT
public:
    explicit TMapBorderForm(QWidget* parent = nullptr);
    ~TMapBorderForm() override;

    // True and the caller's record given the new extract and size on OK; false and
    // it untouched otherwise.
    bool Execute(TMapSettingsHolder& settings);

    QGroupBox* AusschnittBox;
    QGroupBox* GroupBox1;
    QLineEdit* BreiteEdit;
    QLineEdit* HoeheEdit;
    TSpinButton* BreiteSpin;
    TSpinButton* HoeheSpin;
    QRadioButton* FitSizeToExtractRadioButton;
    QRadioButton* FixSizeRadioButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // The border displays while the dialog runs, indexed by TBorder.
    std::array<TGradEdit, 4> BorderEdits;
    bool BordersCreated() const { return created_; }

    // An arrow of a part: next (up or right) or previous (down or left).
    void AusschnittOnClick(TSpinButton* sender, bool next);
    void StepBorder(TBorder border, double step);

    // The size edits' handlers (reached only from the program: the edits are disabled).
    void BreiteEditChange();
    void BreiteEditExit();
    void BreiteSpinUpClick();
    void BreiteSpinDownClick();
    void HoeheEditChange();
    void HoeheEditExit();
    void HoeheSpinUpClick();
    void HoeheSpinDownClick();

private:
    void CreateBorderEdits();
    void FreeBorderEdits();
    void ShowBorderValue(TBorder border, double value);
    void SetupControls();
    void ReadControls();
    void UpdateBorderScale();
    void SizeEditChanged(bool width, int32_t delta, bool raiseToMinimum, bool lowerToMaximum);
    void ShowSize(const TBorderSize& size);
    TBorderValues Values() const;
    TMapSettingsHolder settings_;
    bool created_ = false;
};

// Pixels per degree and the guard of the size edits, kept between uses.
double& MapBorderScale();
bool& MapBorderSizeSyncEnabled();

TMapBorderForm& MapBorderForm();
void FreeMapBorderForm();
