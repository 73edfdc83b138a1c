/*
 * Builds the controls, preview box and button row that the style dialogs have in common, and runs
 * their preview cycle. A dialog makes its fields with the small makers, places them with AddRow
 * and ends with AddStyleDialogBottom, which adds the preview group and then the buttons. When a
 * control changes, UpdateStylePreview has the dialog write its controls into its style and then
 * paint. The painting goes through TStylePreviewBox::Paint into a stored picture, which paintEvent
 * just copies to the screen.
 */
#include "ui/StyleDialogParts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include "ui/HelpKey.h"
#include "core/graphics/Canvas.h"
#include "core/graphics/Drawing2D.h"
#include "core/graphics/RasterImage.h"
#include "core/mapdraw/MapDrawModule.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/BusyCursor.h"
#include "platform/widgets/ColorPickCombo.h"

QSpinBox* SizeSpin(QWidget* parent, const char* name)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, 99);
    return spin;
}

TBMSpinEdit* PercentSpin(QWidget* parent, const char* name)
{
    auto* spin = new TBMSpinEdit(parent);
    spin->setObjectName(name);
    spin->SetRange(0, 100);
    spin->SetPrecision(0);
    spin->SetValueUnit("%");
    spin->Increment = 1;
    return spin;
}

TColorPickCombo* ColorCombo(QWidget* parent, const char* name)
{
    auto* combo = new TColorPickCombo(parent);
    combo->setObjectName(name);
    return combo;
}

QComboBox* ListCombo(QWidget* parent, const char* name, const QStringList& keys)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(keys);
    return combo;
}

// A row "label: control" of a kind's frame.
QWidget* AddRow(QGridLayout* grid, int row, const char* key, QWidget* control, int column)
{
    // The label takes the control's parent, so the control needs one already. A pair fills two
    // grid columns: the default 0 uses 0 and 1, so a second pair in the same row starts at 2. The
    // result must stay a QLabel, because callers cast it back to one.
    auto* label = new QLabel(key, control->parentWidget());
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
    return label;
}


TStylePreviewBox::TStylePreviewBox(QWidget* parent, int width, int height) : QWidget(parent)
{
    setFixedSize(width, height);
}

void TStylePreviewBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Picture);
}

// Draws into a local picture and stores it at the end, so a later repaint does not draw the style
// again. The halves are whole numbers: a box of 401 by 129 gives the centre (200, 64).
void TStylePreviewBox::Paint(bool active, const TStylePreviewDraw& draw)
{
    QImage picture = PreviewBackground(width(), height());
    if (active) {
        TCanvas canvas(&picture);
        draw(canvas, width() / 2, height() / 2);
    }
    Picture = picture;
    update();
}

void UpdateStylePreview(bool updating, const std::function<void()>& controlsToStyle,
                        const std::function<void()>& paintPreview)
{
    if (updating)
        return;
    platform::ShowBusyCursor();
    // The controls go first: the preview draws the style, which would otherwise still hold the
    // values from before the change.
    controlsToStyle();
    paintPreview();
    platform::ShowDefaultCursor();
}

QImage PreviewBackground(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled even when the thumbnail follows.
    picture.fill(QColor(240, 240, 240));
    // The module is tested first, so MapThumbnail is not called before it has started; a width of
    // 0 leaves the plain face.
    if (MapDrawModuleStarted() && MapThumbnail().Width() > 0) {
        TCanvas canvas(&picture);
        DrawRGCentered(canvas, MapThumbnail());
    }
    return picture;
}


TStyleDialogButtons AddStyleDialogButtons(QDialog* dialog, QBoxLayout* layout, const char* loadName)
{
    auto* row = new QHBoxLayout;
    auto button = [&](const char* key, const char* name) {
        auto* b = new QPushButton(key, dialog);
        b->setObjectName(name);
        // Without auto-default, a focused button does not take the Enter key over from OK.
        b->setAutoDefault(false);
        return b;
    };
    TStyleDialogButtons buttons;
    buttons.Activity = new QCheckBox("steActive", dialog);
    buttons.Activity->setObjectName("ActivityCheckBox");
    buttons.Activity->setChecked(true);
    buttons.Load = loadName ? button("ste&Load_ppp", loadName) : nullptr;
    buttons.Save = loadName ? button("ste&Save_ppp", "SaveButton") : nullptr;
    buttons.All = loadName ? button("steUseFor&AllTowns", "AllButton") : nullptr;
    buttons.OK = button("ste&OK", "OKButton");
    buttons.OK->setDefault(true);
    buttons.Cancel = button("ste&Cancel", "CancelButton");
    buttons.Help = button("ste&Help", "HelpButton");
    row->addWidget(buttons.Activity);
    for (QPushButton* b : {buttons.Load, buttons.Save, buttons.All})
        if (b)
            row->addWidget(b);
    row->addStretch(1);
    for (QPushButton* b : {buttons.OK, buttons.Cancel, buttons.Help})
        row->addWidget(b);
    layout->addLayout(row);
    // Load and Save get no handler here; the dialog connects them itself. Esc or the window's
    // close button ends the dialog with Qt's 0, not with 2, so a caller has to treat both as
    // cancel.
    if (buttons.All)
        QObject::connect(buttons.All, &QPushButton::clicked, dialog, [dialog] { dialog->done(10); });
    QObject::connect(buttons.OK, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
    QObject::connect(buttons.Help, &QPushButton::clicked, dialog, [dialog] { ShowWindowHelp(dialog); });
    return buttons;
}

TStyleDialogBottom AddStyleDialogBottom(QDialog* dialog, QBoxLayout* layout, const char* previewName,
                                        int previewWidth, int previewHeight, const char* loadName)
{
    TStyleDialogBottom bottom;
    bottom.PreviewGroup = new QGroupBox("stePreview", dialog);
    bottom.PreviewGroup->setObjectName("PreviewGroupBox");
    auto* previewLayout = new QVBoxLayout(bottom.PreviewGroup);
    bottom.Preview = new TStylePreviewBox(bottom.PreviewGroup, previewWidth, previewHeight);
    bottom.Preview->setObjectName(previewName);
    previewLayout->addWidget(bottom.Preview, 0, Qt::AlignHCenter);
    layout->addWidget(bottom.PreviewGroup);
    bottom.Buttons = AddStyleDialogButtons(dialog, layout, loadName);
    // With this constraint the dialog follows its size hint, so it shrinks or grows when a dialog
    // hides or shows controls, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return bottom;
}
