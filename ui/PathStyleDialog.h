#pragma once
// The path style dialog: colour, width, smoothing, progress (the drawn share of
// the path), dashes, start and end caps, border, shadow, and the colour and
// opacity of the part not yet drawn (the rest path), with a live preview of a
// zigzag sample over the middle of the map thumbnail. The style is edited as a
// copy.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

#include "ui/StyleDialogParts.h"
#include "core/graphics/PathStyle.h"
#include "base/PolyLinePoints.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TBMSpinEdit;
class TColorPickCombo;
class TPathSampleCombo;

class TPathAuswahlDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPathAuswahlDialog(QWidget* parent = nullptr);

    // 1 OK, 2 Cancel (also closing the window). Unless 2, the caller's style
    // gets the edited one.
    int Execute(TPath& path);

    std::unique_ptr<TPath> Path;  // the working copy, only during Execute
    bool Updating = false;

    TColorPickCombo* ColorPickCombo;
    QSpinBox* WidthSpinEdit;
    TBMSpinEdit* SmoothingSpinEdit;
    TBMSpinEdit* ProgressSpinEdit;
    TPathSampleCombo* StyleComboBox;
    TPathSampleCombo* BeginComboBox;
    TPathSampleCombo* EndComboBox;
    QSpinBox* BorderSizeSpinEdit;
    TColorPickCombo* BorderColorPickCombo;
    QGroupBox* ShadowGroupBox;
    QSpinBox* AltitudeSpinEdit;
    TBMSpinEdit* ShadowTransparencyBMSpinEdit;
    QGroupBox* RestPathGroupBox;
    TColorPickCombo* RestColorPickCombo;
    TBMSpinEdit* RestOpacitySpinEdit;
    QGroupBox* PreviewGroupBox;
    TStylePreviewBox* RGImage;
    QCheckBox* ActivityCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    void StyleToControls();
    void ControlsToStyle();
    void UpdatePreview();

    // The eight points of the preview's zigzag for a view of width x height.
    static TPolyLinePoints SamplePoints(int32_t width, int32_t height);

private:
    void PaintPreview();

    // A value as the caller's style holds it and the text its control showed for
    // it: while the text is unchanged the value is written back as it was (a
    // progress of 42.857 % stays so, though shown as 42.9 %).
    struct TShownValue {
        double Stored = 0;
        QString Text;
    };
    TShownValue smoothing_, progress_;
    // Likewise a dash or cap kind outside 0..4 (drawn as the last entry).
    int32_t dashKind_ = 0, startCap_ = 0, endCap_ = 0;
};
