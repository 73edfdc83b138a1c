/*
 * Edits the look of a picture object on a clone and can put another picture file into it. The
 * clone's width and height serve the preview while the dialog is open, so the real size is set
 * aside first and written back at the end. The first drawing of a large raster swaps in a small
 * one and keeps a full clone next to it. That clone has to come back before the controls are read
 * and the result is assigned, or be dropped when a new picture is loaded.
 */
#include "ui/PictureStyleDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "ui/HelpKey.h"
#include "core/services/Messages.h"
#include "ui/StyleFiles.h"
#include "core/graphics/Metafile.h"
#include "core/graphics/PictureLoader.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "base/RangeError.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int PictureHelpContext = 130;
constexpr int PreviewWidth = 379;
constexpr int PreviewHeight = 154;

} // namespace

TBildAuswahlDialog::TBildAuswahlDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("BildAuswahlDialog");
    setWindowTitle("stePictureProperties");
    auto* layout = new QVBoxLayout(this);

    PreferencesGroupBox = new QGroupBox("stePreferences", this);
    PreferencesGroupBox->setObjectName("PreferencesGroupBox");
    auto* grid = new QGridLayout(PreferencesGroupBox);
    QWidget* g = PreferencesGroupBox;
    FrameSizeSpinEdit = SizeSpin(g, "FrameSizeSpinEdit");
    FrameColorPickCombo = ColorCombo(g, "FrameColorPickCombo");
    FrameColorPickCombo->SetOtherButtonCaption("steOtherColors");
    BorderSizeSpinEdit = SizeSpin(g, "BorderSizeSpinEdit");
    BorderColorPickCombo = ColorCombo(g, "BorderColorPickCombo");
    BorderColorPickCombo->SetOtherButtonCaption("steOtherColors");
    AltitudeSpinEdit = SizeSpin(g, "AltitudeSpinEdit");
    ShadowTransparencyBMSpinEdit = PercentSpin(g, "ShadowTransparencyBMSpinEdit");
    LoadGraphicButton = new QPushButton("steLoadPicture_ppp", g);
    LoadGraphicButton->setObjectName("LoadGraphicButton");
    // Keeps the button from becoming the dialog's default when it has the focus, so Enter does not
    // open the file choice.
    LoadGraphicButton->setAutoDefault(false);
    AddRow(grid, 0, "steFrameSize_dp", FrameSizeSpinEdit);
    AddRow(grid, 1, "steFrameColor_dp", FrameColorPickCombo);
    AddRow(grid, 2, "steBorderSize_dp", BorderSizeSpinEdit);
    AddRow(grid, 3, "steBorderColor_dp", BorderColorPickCombo);
    AddRow(grid, 0, "steShadowDistance_dp", AltitudeSpinEdit, 2);
    AddRow(grid, 1, "steShadowOpacity_dp", ShadowTransparencyBMSpinEdit, 2);
    grid->addWidget(LoadGraphicButton, 3, 3);
    layout->addWidget(PreferencesGroupBox);

    TStyleDialogBottom bottom = AddStyleDialogBottom(this, layout, "PreviewPaintBox", PreviewWidth, PreviewHeight, nullptr);
    PreviewGroupBox = bottom.PreviewGroup;
    PreviewPaintBox = bottom.Preview;
    ActivityCheckBox = bottom.Buttons.Activity;
    OKButton = bottom.Buttons.OK;
    CancelButton = bottom.Buttons.Cancel;
    HelpButton = bottom.Buttons.Help;

    for (QSpinBox* s : {FrameSizeSpinEdit, BorderSizeSpinEdit, AltitudeSpinEdit})
        connect(s, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    for (TColorPickCombo* c : {FrameColorPickCombo, BorderColorPickCombo})
        connect(c, &TColorPickCombo::ColorChanged, this, [this] { UpdatePreview(); });
    connect(ShadowTransparencyBMSpinEdit, &TBMSpinEdit::Changed, this, [this] { UpdatePreview(); });
    connect(ActivityCheckBox, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    connect(LoadGraphicButton, &QPushButton::clicked, this, [this] { LoadGraphicButtonClick(); });

    SetHelpContext(this, PictureHelpContext);
    LocalizeForm(this);
}

int TBildAuswahlDialog::Execute(TBild& picture)
{
    Updating = true;
    PreviewReduced = false;
    Picture = picture.Clone();
    // Must come before FitPreviewSize, which overwrites both fields with the size for the preview.
    SavedWidth = Picture->Width;
    SavedHeight = Picture->Height;
    Picture->PreviewQuality = 1;
    FitPreviewSize();
    StyleToControls();
    Updating = false;
    PaintPreview();
    platform::CentreOnMainWindow(this);
    int result = exec();
    if (result == QDialog::Rejected)
        result = 2;
    // Brings back the whole copy as it was when the raster was reduced, with the style values of
    // that moment. ControlsToStyle therefore has to follow and not precede it. It runs after
    // Cancel too, so no full clone is left over.
    RestoreFullPicture();
    if (result != 2) {
        ControlsToStyle();
        Picture->Width = SavedWidth;
        Picture->Height = SavedHeight;
        picture.Assign(*Picture);
    }
    Picture.reset();
    return result;
}

void TBildAuswahlDialog::FitPreviewSize()
{
    const int32_t w = Picture->PictureWidth();
    const int32_t h = Picture->PictureHeight();
    // A small picture is shown at its own size. This branch also takes sizes of zero, so the
    // divisions below have a divisor above 120.
    if (w <= kPicturePreviewSide && h <= kPicturePreviewSide) {
        Picture->Width = w;
        Picture->Height = h;
    } else if (w >= h) {
        Picture->Width = kPicturePreviewSide;
        // 800 x 600 becomes 120 x 90, and 300 x 600 in the other branch 60 x 120.
        Picture->Height = checked::Round(double(h) * kPicturePreviewSide / w);
    } else {
        Picture->Height = kPicturePreviewSide;
        Picture->Width = checked::Round(double(w) * kPicturePreviewSide / h);
    }
}

void TBildAuswahlDialog::StyleToControls()
{
    const bool was = Updating;
    Updating = true;
    FrameSizeSpinEdit->setValue(Picture->FrameSize);
    FrameColorPickCombo->SetSelectedColor(ToQColor(Picture->FrameColor));
    AltitudeSpinEdit->setValue(Picture->ShadowDistance);
    ShadowTransparencyBMSpinEdit->Loading = true;
    ShadowTransparencyBMSpinEdit->SetValue(Picture->ShadowOpacity);
    ShadowTransparencyBMSpinEdit->Loading = false;
    BorderSizeSpinEdit->setValue(Picture->BorderSize);
    BorderColorPickCombo->SetSelectedColor(ToQColor(Picture->BorderColor));
    Updating = was;
    UpdatePreview();
}

void TBildAuswahlDialog::ControlsToStyle()
{
    Picture->FrameSize = FrameSizeSpinEdit->value();
    Picture->FrameColor = FromQColor(FrameColorPickCombo->SelectedColor());
    Picture->ShadowDistance = AltitudeSpinEdit->value();
    Picture->ShadowOpacity = checked::Round(ShadowTransparencyBMSpinEdit->Value());
    Picture->BorderSize = BorderSizeSpinEdit->value();
    Picture->BorderColor = FromQColor(BorderColorPickCombo->SelectedColor());
}

void TBildAuswahlDialog::UpdatePreview()
{
    UpdateStylePreview(Updating || !Picture, [this] { ControlsToStyle(); }, [this] { PaintPreview(); });
}

void TBildAuswahlDialog::PaintPreview()
{
    if (!Picture)
        return;
    PreviewPaintBox->Paint(ActivityCheckBox->isChecked(), [this](TCanvas& canvas, int32_t x, int32_t y) {
        // Reduced inside the drawing callback, so the work waits until a drawing is asked for.
        ReducePreviewRaster();
        DrawBildCentered(canvas, *Picture, x, y);
    });
}

void TBildAuswahlDialog::ReducePreviewRaster()
{
    // One reduction is enough until the full picture is restored or dropped; a picture without a
    // raster is left alone.
    if (PreviewReduced || !Picture->HasRasterPicture())
        return;
    // Both sides must be within 240: a raster of 200 x 300 is reduced.
    if (Picture->PictureWidth() <= kPicturePreviewRasterSide && Picture->PictureHeight() <= kPicturePreviewRasterSide)
        return;
    // The clone has to be made before ResampleRaster changes the raster of the working copy.
    FullPicture = Picture->Clone();
    Picture->ResampleRaster(kPicturePreviewRasterSide);
    PreviewReduced = true;
}

void TBildAuswahlDialog::RestoreFullPicture()
{
    if (!PreviewReduced)
        return;
    Picture->Assign(*FullPicture);
    DropFullPicture();
}

// Gives up the full clone without putting it back. After a new picture is loaded it still holds
// the replaced one, and a later restore would undo the loading.
void TBildAuswahlDialog::DropFullPicture()
{
    FullPicture.reset();
    PreviewReduced = false;
}

// False when no file was chosen and when loading failed. In both cases the copy keeps its
// pictures, and FullPicture and PreviewReduced are untouched, so they still match the raster in
// the copy.
bool TBildAuswahlDialog::LoadPicture()
{
    const QString file = ChoosePictureFile(this, "steLoadPicture", PicturesFolder);
    if (file.isEmpty())
        return false;
    // Moved out so that LoadPictureFile can work on the two directly; the copy holds neither until
    // one of the branches below hands them back.
    std::unique_ptr<TRG> raster = std::move(Picture->Raster);
    std::unique_ptr<TMetafile> metafile = std::move(Picture->Metafile);
    std::string error;
    const bool ok = LoadPictureFile(file, raster, metafile, &error);
    if (!ok) {
        // Both pictures are as they were.
        Picture->Raster = std::move(raster);
        Picture->Metafile = std::move(metafile);
        ShowErrorMessage("steErrorDuringFileLoading", error.empty() ? file.toStdString() : error);
        return false;
    }
    Picture->SetRaster(std::move(raster));
    Picture->SetMetafile(std::move(metafile));
    Picture->UpdateTransparency();
    PicturesFolder = FolderOf(file);
    return true;
}

void TBildAuswahlDialog::LoadGraphicButtonClick()
{
    if (!LoadPicture())
        return;
    // Comes before the repaint: with PreviewReduced cleared, the new raster can be reduced in its
    // turn.
    DropFullPicture();
    FitPreviewSize();
    const int32_t w = Picture->PictureWidth();
    // SavedWidth stays and the height follows the new proportions: a width of 200 and a picture of
    // 800 x 600 give 150. Otherwise the object keeps both old sizes. The test of w avoids a
    // division by zero.
    if (Picture->KeepAspect && !Picture->NaturalSize && w > 0)
        SavedHeight = checked::Round(double(Picture->PictureHeight()) * SavedWidth / w);
    UpdatePreview();
}
