#pragma once
// The map size frame of the map size and new-map dialogs: a list of ready-made
// sizes, width and height edits with spin buttons, the choice between a size that
// follows the extract's proportions and a fixed one, and the pixel aspect ratio
// (a list of video aspects or a value of one's own).
//
// The frame edits its own controls; it reads the extract and pixel aspect of the
// hosting dialog's settings record and writes only the pixel aspect into it (when
// refitting). The dialog reads width, height and the switches back on OK.
#include <QFrame>

#include <cstdint>

#include "core/settings/MapViewGeometry.h"
#include "editor/MapSizeRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TSpinButton;
struct TMapSettingsRec;

class TMapSizeFrame : public QFrame {
    Q_OBJECT
public:
    explicit TMapSizeFrame(QWidget* parent = nullptr);

    // Takes the view the fitted size fills and the record being edited (neither
    // owned), fills both lists and computes the limits. Selects nothing and leaves
    // the edits alone.
    void Setup(const TMapViewGeometry& view, TMapSettingsRec* settings);
    // With the fit button selected: the edit's pixel aspect into the record and the
    // size that fills the view into the edits. Then, either way, the limits.
    void Refit();
    // A width or height edit that has not been left yet is applied as if it had been.
    void CommitPendingEdits();
    int32_t MapWidth() const;
    int32_t MapHeight() const;
    double ExtractRatio() const;
    void UpdateLimits();
    const TMapSizeLimits& Limits() const { return limits_; }

    bool WidthPending = false;
    bool HeightPending = false;

    QLabel* WidthLabel;
    QLabel* HeightLabel;
    QComboBox* SizeComboBox;
    QLineEdit* WidthEdit;
    QLineEdit* HeightEdit;
    TSpinButton* WidthSpinButton;
    TSpinButton* HeightSpinButton;
    QRadioButton* FitSizeToExtractRadioButton;
    QRadioButton* FixSizeRadioButton;
    QLabel* PSVLabel;
    QComboBox* PSVComboBox;
    QLineEdit* PSVEdit;

    // The frame's handlers, bound to its controls (user actions only for the lists
    // and buttons; every text change for the edits).
    void SizeComboBoxChange();
    void PSVComboBoxChange();
    void FitSizeToExtractRadioButtonClick();
    void FixSizeRadioButtonClick();
    void WidthEditChange();
    void WidthEditEnter();
    void WidthEditExit();
    void HeightEditChange();
    void HeightEditEnter();
    void HeightEditExit();
    void WidthSpinButtonDownClick();
    void WidthSpinButtonUpClick();
    void HeightSpinButtonDownClick();
    void HeightSpinButtonUpClick();
    void PSVEditExit();

signals:
    // After the frame's own handling, for a hosting dialog that redraws a preview
    // (the edits' change and enter events are left out, so typing draws nothing).
    void SizeComboBoxChanged();
    void PSVComboBoxChanged();
    void FitSizeToExtractClicked();
    void FixSizeClicked();
    void WidthEditLeft();
    void HeightEditLeft();
    void WidthSpinDown();
    void WidthSpinUp();
    void HeightSpinDown();
    void HeightSpinUp();
    void PSVEditLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Fitting() const;
    void SetWidth(int32_t width);   // clamped, written, the height following when fitting
    void SetHeight(int32_t height);
    void ToAdjustedSize();
    TMapViewGeometry view_;
    TMapSettingsRec* settings_ = nullptr;
    TMapSizeLimits limits_;
};
