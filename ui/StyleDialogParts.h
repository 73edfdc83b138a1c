#pragma once
// Pieces the style dialogs share: their controls made the same way, the preview
// box over the map thumbnail and the row of buttons at the bottom.
#include <QColor>
#include <QImage>

#include <cstdint>
#include <functional>
#include <QStringList>
#include <QWidget>

#include "core/graphics/ColorHelpers.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TBMSpinEdit;
class TCanvas;
class TColorPickCombo;

// A size spin edit 0..99.
QSpinBox* SizeSpin(QWidget* parent, const char* name);
// A percent spin edit 0..100, step 1, no decimals.
TBMSpinEdit* PercentSpin(QWidget* parent, const char* name);
TColorPickCombo* ColorCombo(QWidget* parent, const char* name);
QComboBox* ListCombo(QWidget* parent, const char* name, const QStringList& keys);
// A row "label: control" of a grid; the label is returned.
QWidget* AddRow(QGridLayout* grid, int row, const char* key, QWidget* control, int column = 0);

inline QColor ToQColor(TColor c) { return TColorToQColor(c); }
inline TColor FromQColor(const QColor& c) { return QRgbToTColor(c.rgb()); }

// Draws a dialog's style onto the preview with the style's centre at (x, y).
using TStylePreviewDraw = std::function<void(TCanvas& canvas, int32_t x, int32_t y)>;

// The preview area: paints the picture its dialog prepared.
class TStylePreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit TStylePreviewBox(QWidget* parent, int width, int height);
    QImage Picture;

    // Prepares and shows the picture: the map thumbnail centred (PreviewBackground)
    // and, when active, the style drawn over its middle.
    void Paint(bool active, const TStylePreviewDraw& draw);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The map thumbnail centred on a picture of the given size (a plain face when no
// map has been drawn yet).
QImage PreviewBackground(int width, int height);

// What every style dialog does when one of its controls changed: nothing while
// the controls are being filled (updating); otherwise, under the hourglass, the
// controls are written into the style and the preview is painted again.
void UpdateStylePreview(bool updating, const std::function<void()>& controlsToStyle,
                        const std::function<void()>& paintPreview);

// "steActive", load, save, "use for all towns" (modal result 10), OK (1, the
// default), Cancel (2) and Help, added to the layout and wired to the dialog.
// Without a name for the load button (null) the row has no style files and no
// "use for all towns": those three are null.
struct TStyleDialogButtons {
    QCheckBox* Activity;
    QPushButton* Load;
    QPushButton* Save;
    QPushButton* All;
    QPushButton* OK;
    QPushButton* Cancel;
    QPushButton* Help;
};
TStyleDialogButtons AddStyleDialogButtons(QDialog* dialog, QBoxLayout* layout, const char* loadName);

// The bottom of a style dialog: the preview group box ("stePreview") holding a preview
// box of the given size and object name, then the button row; the dialog keeps its
// laid-out size.
struct TStyleDialogBottom {
    QGroupBox* PreviewGroup;
    TStylePreviewBox* Preview;
    TStyleDialogButtons Buttons;
};
TStyleDialogBottom AddStyleDialogBottom(QDialog* dialog, QBoxLayout* layout, const char* previewName,
                                        int previewWidth, int previewHeight, const char* loadName);
