#pragma once
// The symbol style dialog: kind (circle, square, triangle, rhomb, star, ball or a
// picture file), size, colour, frame, border and shadow, with a live preview over
// the map thumbnail, and symbol style files (".OSY") to load and save. The style
// is edited as a deep copy; a picture is kept only for the picture kind.
#include <QDialog>

#include <cstdint>

#include "ui/StyleDialogParts.h"
#include "core/graphics/SymbolArt.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TBMSpinEdit;
class TColorPickCombo;

class TSymbolAuswahlDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSymbolAuswahlDialog(QWidget* parent = nullptr);

    // 1 OK, 2 Cancel (also closing the window), 10 "use for all towns" (its button
    // shown only with showAllButton). Unless 2, the caller's style gets a deep copy
    // of the edited one, without pictures unless it is a picture symbol.
    int Execute(TSymbolArtRef style, bool showAllButton);

    TSymbolArt Style;
    bool Updating = false;
    int32_t LastKindIndex = 0;

    QComboBox* SymbolTypeComboBox;
    QGroupBox* PreferencesGroupBox;
    QSpinBox* SizeSpinEdit;
    QLabel* ColorLabel;
    TColorPickCombo* ColorPickCombo;
    QPushButton* LoadGraphicButton;
    QLabel* FrameSizeLabel;
    QSpinBox* FrameSizeSpinEdit;
    QLabel* FrameColorLabel;
    TColorPickCombo* FrameColorPickCombo;
    QSpinBox* AltitudeSpinEdit;
    TBMSpinEdit* ShadowTransparencyBMSpinEdit;
    QLabel* BorderSizeLabel;
    QSpinBox* BorderSizeSpinEdit;
    QLabel* BorderColorLabel;
    TColorPickCombo* BorderColorPickCombo;
    QGroupBox* PreviewGroupBox;
    TStylePreviewBox* PreviewPaintBox;
    QCheckBox* ActivityCheckBox;
    QPushButton* LoadSymbolButton;
    QPushButton* SaveButton;
    QPushButton* AllButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    void StyleToControls();
    void ControlsToStyle();
    void UpdateKindControls();
    void UpdatePreview();
    bool LoadGraphic();

    void SymbolTypeComboBoxChange();
    void LoadGraphicButtonClick();
    void LoadSymbolButtonClick();
    void SaveButtonClick();

private:
    void PaintPreview();
};
