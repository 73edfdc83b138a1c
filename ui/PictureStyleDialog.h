#pragma once
// The picture style dialog: frame, border and shadow of a picture object, and
// another picture file in place of its picture, with a live preview over the map
// thumbnail. The style is edited as a deep copy; for speed the preview shows it
// at most 120 pixels on its longer side, from a raster reduced to 240 pixels
// while the preview needs it, and the full raster is put back before the result
// is written. The object keeps its size, or with a fixed aspect its width and the
// new picture's proportions.
#include <QDialog>

#include <cstdint>
#include <memory>

#include "ui/StyleDialogParts.h"
#include "core/graphics/PictureStyle.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TBMSpinEdit;
class TColorPickCombo;

// The largest side the preview shows a picture at, and the largest side of the
// raster it draws it from.
constexpr int32_t kPicturePreviewSide = 120;
constexpr int32_t kPicturePreviewRasterSide = 240;

class TBildAuswahlDialog : public QDialog {
    Q_OBJECT
public:
    explicit TBildAuswahlDialog(QWidget* parent = nullptr);

    // 1 OK, 2 Cancel (also closing the window). Unless 2, the caller's style gets
    // the edited one (pictures deep-copied) with the width and height it had, or
    // after a new picture with a fixed aspect the height fitting that picture.
    int Execute(TBild& picture);

    std::unique_ptr<TBild> Picture;      // the working copy, only during Execute
    std::unique_ptr<TBild> FullPicture;  // the full raster while Picture's is reduced
    bool PreviewReduced = false;
    bool Updating = false;
    int32_t SavedWidth = 0;
    int32_t SavedHeight = 0;

    QGroupBox* PreferencesGroupBox;
    QSpinBox* FrameSizeSpinEdit;
    TColorPickCombo* FrameColorPickCombo;
    QSpinBox* BorderSizeSpinEdit;
    TColorPickCombo* BorderColorPickCombo;
    QSpinBox* AltitudeSpinEdit;
    TBMSpinEdit* ShadowTransparencyBMSpinEdit;
    QPushButton* LoadGraphicButton;
    QGroupBox* PreviewGroupBox;
    TStylePreviewBox* PreviewPaintBox;
    QCheckBox* ActivityCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    void FitPreviewSize();
    void StyleToControls();
    void ControlsToStyle();
    void UpdatePreview();
    bool LoadPicture();
    void ReducePreviewRaster();
    void RestoreFullPicture();
    void DropFullPicture();

    void LoadGraphicButtonClick();

private:
    void PaintPreview();
};
