#pragma once
// The four frames of the map type dialog's pages for towns, borders, the
// graticule and the background. Each loads its controls from the settings record
// being edited (the current map's) and stores them back; the dialog calls every
// load when it fills its pages and every store on OK or before saving a map-type
// file. The town symbols and labels and the graticule's label style are edited in
// place in the record through the symbol and text style dialogs, so the dialog's
// restore copy undoes them on Cancel.
#include <QFrame>

#include <array>
#include <functional>

#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TBMSpinEdit;
class TColorPickCombo;
class TStylePreviewBox;
struct TMapSettingsHolder;

// How the frames open the style dialogs (the program's dialogs unless replaced,
// as in tests): the result 1 OK, 2 Cancel, 10 "use for all towns".
struct TStyleDialogCalls {
    std::function<int(TSymbolArtRef style, bool showAllButton)> EditSymbol;
    std::function<int(TTextArtRec& style, bool showAllButton)> EditText;
};
TStyleDialogCalls& MapTypeStyleDialogs();

// The record the frames edit: the current map's settings unless a test sets another.
TMapSettingsHolder& MapTypeSettings();
void SetMapTypeSettings(TMapSettingsHolder* settings);

class TKartenTypCityFrame : public QFrame {
    Q_OBJECT
public:
    explicit TKartenTypCityFrame(QWidget* parent = nullptr);

    void LoadFromSettings();
    void StoreToSettings();

    QGroupBox* VisibilityGroupBox;
    QCheckBox* VisibleBox;
    QLabel* LowerLimitLabel;
    QComboBox* LimitComboBox;
    QLabel* DensityLabel;
    QSlider* TrackBar;
    QLabel* MinLabel;
    QLabel* MaxLabel;
    QLabel* LimitLabel;
    QGroupBox* MiscGroupBox;
    QCheckBox* NativeCheckBox;
    QCheckBox* AggloCheckBox;
    QCheckBox* CapitalUnderlineCheckBox;
    QCheckBox* CapitalVisibleCheckBox;
    QGroupBox* SymbolGroupBox;
    QWidget* HeaderControl;
    TStylePreviewBox* PaintBox;
    std::array<QComboBox*, 6> ClassComboBoxes;
    std::array<QPushButton*, 6> SymbolButtons;
    std::array<QPushButton*, 6> LabelButtons;

    void VisibleBoxClick();
    void LimitComboBoxChange();
    void LimitComboBoxExit();
    void TrackBarChange();
    void SymbolButtonClick(int townClass);  // 1..6
    void LabelButtonClick(int townClass);
    void PaintBoxPaint();

    void UpdateEnabled();
    void UpdateAutomaticControls();
    void UpdateLimitLabel();
    // The population of a limit text: blanks removed, 0 when it is no integer.
    static int32_t ParsePopulation(const QString& text);
    bool AutomaticSelected() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TKartenTypBorderFrame : public QFrame {
    Q_OBJECT
public:
    explicit TKartenTypBorderFrame(QWidget* parent = nullptr);

    void LoadFromSettings();
    void StoreToSettings();
    void UpdateEnabled();

    QGroupBox* StatesGroupBox;
    QCheckBox* StatesVisibleCheckBox;
    QLabel* StatesColorLabel;
    TColorPickCombo* StatesColorPickCombo;
    QLabel* StatesWidthLabel;
    QSpinBox* StatesSpinEdit;
    QGroupBox* InternalGroupBox;
    QCheckBox* InternalVisibleCheckBox;
    QLabel* InternalColorLabel;
    TColorPickCombo* InternalColorPickCombo;
    QLabel* InternalWidthLabel;
    QSpinBox* InternalSpinEdit;
    QCheckBox* AntiBox;
    QCheckBox* OzeanCheckBox;
    QLabel* OpacityLabel;
    TBMSpinEdit* OpacityBMSpinEdit;
};

class TKartentypGridFrame : public QFrame {
    Q_OBJECT
public:
    explicit TKartentypGridFrame(QWidget* parent = nullptr);

    void LoadFromSettings();
    void StoreToSettings();

    QGroupBox* LinesGroupBox;
    QCheckBox* GradnetzCheckbox;
    QCheckBox* GradnetzAntiBox;
    QLabel* ColorLabel;
    TColorPickCombo* ColorPickCombo;
    QLabel* DensityLabel;
    QComboBox* GradnetzDichteBox;
    QGroupBox* LabelingGroupBox;
    QCheckBox* GradTextCheckBox;
    QPushButton* TypeFaceButton;
    QLabel* PreviewLabel;
    TStylePreviewBox* PaintBox;

    void GradnetzCheckboxClick();
    void GradTextCheckBoxClick();
    void TypeFaceButtonClick();
    void PaintBoxPaint();
    void UpdateEnabled();
};

class TKartentypBackgroundFrame : public QFrame {
    Q_OBJECT
public:
    explicit TKartentypBackgroundFrame(QWidget* parent = nullptr);

    void LoadFromSettings();
    void StoreToSettings();
    void TransparentCheckBoxClick();

    QGroupBox* BackgroundGroupBox;
    QCheckBox* TransparentCheckBox;
    QLabel* ColorLabel;
    TColorPickCombo* ColorPickCombo;
};
