#pragma once
// The text style dialog: kind (plain, outlined, framed, 3D), font, size, colour,
// font style, alignment, smoothing and the parameters of the kind, with a live
// preview over the map thumbnail, and text style files (".OTX") to load and save.
// The text and the pixel aspect of the style pass through unchanged; loading a
// file keeps the text of the style being edited.
//
// TNewTextForm asks for the text of a new text object.
#include <QDialog>
#include <QImage>

#include <cstdint>

#include "ui/StyleDialogParts.h"
#include "core/graphics/TextArt.h"
#include "platform/widgets/FontComboBox.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TBMSpinEdit;
class TColorPickCombo;
class TSmoothButton;

// The installed families and the face names the substitution table stands in
// for ("Arial" for Liberation Sans), as the text style's font list shows them.
std::vector<TFontFace> StyleFontFaces();

class TTextAuswahlDialog : public QDialog {
    Q_OBJECT
public:
    explicit TTextAuswahlDialog(QWidget* parent = nullptr);

    // 1 OK, 2 Cancel (also closing the window), 10 "use for all towns" (its button
    // shown only with showAllButton). Unless 2, the edited style is written back.
    int Execute(TTextArtRec& style, bool showAllButton);

    // Whether the font combo lists the face (as a scalable Latin font).
    bool FontInstalled(const QString& name) const;
    // Stores the new pixel aspect, swapping "Arial" and "Arial Narrow" at 1.19.
    void AdaptFontToScale(TTextArtFontRec& font, double pixelAspect) const;

    TTextArtRec Style{};
    bool Updating = false;

    // The controls (the tests drive them).
    QComboBox* TextTypeComboBox;
    QGroupBox* FontGroupBox;
    TscFontComboBox* scFontComboBox;
    QComboBox* FontSizeComboBox;
    TColorPickCombo* ColorPickCombo;
    TSmoothButton* BoldSpeedButton;
    TSmoothButton* ItalicSpeedButton;
    TSmoothButton* UnderLineSpeedButton;
    TSmoothButton* StrikeOutSpeedButton;
    QToolButton* LeftButton;
    QToolButton* CenterButton;
    QToolButton* RightButton;
    QCheckBox* SmoothCheckBox;
    QGroupBox* SettingsGroupBox;
    QFrame* TextAuswahlOutlinedFrame;
    QSpinBox* OutlinedSpinEdit;
    TColorPickCombo* OutlinedColorPickCombo;
    QFrame* TextAuswahlFrameFrame;
    QComboBox* FrameShapeComboBox;
    TColorPickCombo* FrameColorPickCombo;
    QSpinBox* FrameSizeSpinEdit;
    QSpinBox* FrameDistanceSpinEdit;
    TColorPickCombo* FrameFillingPickCombo;
    TBMSpinEdit* FrameTransparencyBMSpinEdit;
    QSpinBox* FrameBorderSizeSpinEdit;
    TColorPickCombo* FrameBorderColorPickCombo;
    QFrame* TextAuswahl3DFrame;
    QSpinBox* BorderSizeSpinEdit;
    TColorPickCombo* BorderColorPickCombo;
    QComboBox* ShadowTypeComboBox;
    QSpinBox* AltitudeSpinEdit;
    TBMSpinEdit* ShadowTransparencyBMSpinEdit;
    QGroupBox* PreviewGroupBox;
    TStylePreviewBox* PreviewPaintBox;
    QCheckBox* ActivityCheckBox;
    QPushButton* LoadButton;
    QPushButton* SaveButton;
    QPushButton* AllButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    void StyleToControls();
    void ControlsToStyle();
    void UpdateKindFrame();
    void UpdatePreview();

    void TextTypeComboBoxChange();
    void FontSizeComboBoxEnter();
    void FontSizeComboBoxExit();
    void LoadButtonClick();
    void SaveButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintPreview();
    int rememberedSize_ = 0;
    bool fontShown_ = false;
};

class TNewTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewTextForm(QWidget* parent = nullptr);

    // Opens at (x, y), moved into the screen's available area; true with a text
    // that is not empty once trailing line breaks and control characters are cut.
    bool Execute(int x, int y, QString& text);

    QPlainTextEdit* Memo;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Where a window of the size opens for (x, y) within the area.
    static QPoint PlaceWithin(QPoint at, QSize size, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPoint at_;
    QRect area_;
};
