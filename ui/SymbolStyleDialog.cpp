/*
 * Edits one symbol style in a modal dialog. Execute copies the caller's style into the working
 * copy Style, fills the controls from it, and copies it back unless the result is 2. While the
 * dialog is open, a changed control leads to UpdatePreview, which writes the controls into Style
 * and paints it; loading a symbol file goes the other way, from Style to the controls. Updating
 * holds the handlers back while the code itself fills the controls, and LastKindIndex keeps the
 * kind to return to when no picture gets loaded.
 */
#include "ui/SymbolStyleDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/HelpKey.h"
#include "core/services/Messages.h"
#include "ui/StyleFiles.h"
#include "core/graphics/Canvas.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolRender.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "base/RangeError.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int SymbolHelpContext = 120;
// Both sizes are odd, so the centre (200, 64) has equally many pixels on either side: 200 across
// and 64 down.
constexpr int PreviewWidth = 401;
constexpr int PreviewHeight = 129;

} // namespace

TSymbolAuswahlDialog::TSymbolAuswahlDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("SymbolAuswahlDialog");
    setWindowTitle("steSymbolProperties");
    auto* layout = new QVBoxLayout(this);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel("steSymbolType_dp", this));
    // The order of the entries is the numbering of the symbol kinds: StyleToControls uses the kind
    // as the index, and ControlsToStyle turns the index back into a kind. A new entry has to fit
    // the SymbolKind constants.
    SymbolTypeComboBox = ListCombo(this, "SymbolTypeComboBox",
                                   {"steCircle", "steSquare", "steTriangle", "steRhomb", "steStar", "steBall",
                                    "steGraphicsFile"});
    kindRow->addWidget(SymbolTypeComboBox, 1);
    layout->addLayout(kindRow);

    PreferencesGroupBox = new QGroupBox("stePreferences", this);
    PreferencesGroupBox->setObjectName("PreferencesGroupBox");
    auto* grid = new QGridLayout(PreferencesGroupBox);
    QWidget* g = PreferencesGroupBox;
    SizeSpinEdit = SizeSpin(g, "SizeSpinEdit");
    SizeSpinEdit->setRange(1, 999);  // a typed 1 is taken, and stored as 2
    ColorPickCombo = ColorCombo(g, "ColorPickCombo");
    ColorPickCombo->SetOtherButtonCaption("steOtherColors");
    LoadGraphicButton = new QPushButton("steLoadGraphics_ppp", g);
    LoadGraphicButton->setObjectName("LoadGraphicButton");
    LoadGraphicButton->setAutoDefault(false);
    FrameSizeSpinEdit = SizeSpin(g, "FrameSizeSpinEdit");
    FrameColorPickCombo = ColorCombo(g, "FrameColorPickCombo");
    AltitudeSpinEdit = SizeSpin(g, "AltitudeSpinEdit");
    ShadowTransparencyBMSpinEdit = PercentSpin(g, "ShadowTransparencyBMSpinEdit");
    ShadowTransparencyBMSpinEdit->setFixedHeight(23);
    BorderSizeSpinEdit = SizeSpin(g, "BorderSizeSpinEdit");
    BorderColorPickCombo = ColorCombo(g, "BorderColorPickCombo");
    AddRow(grid, 0, "steSize_dp", SizeSpinEdit);
    ColorLabel = static_cast<QLabel*>(AddRow(grid, 1, "steColor_dp", ColorPickCombo));
    // Shares its cell with the colour combo; UpdateKindControls shows one of the two, depending on
    // the kind.
    grid->addWidget(LoadGraphicButton, 1, 1);
    FrameSizeLabel = static_cast<QLabel*>(AddRow(grid, 2, "steFrameSize_dp", FrameSizeSpinEdit));
    FrameColorLabel = static_cast<QLabel*>(AddRow(grid, 3, "steFrameColor_dp", FrameColorPickCombo));
    // Column 2 starts the right half of the grid, with labels in column 2 and controls in column
    // 3.
    AddRow(grid, 0, "steShadowDistance_dp", AltitudeSpinEdit, 2);
    AddRow(grid, 1, "steShadowOpacity_dp", ShadowTransparencyBMSpinEdit, 2);
    BorderSizeLabel = static_cast<QLabel*>(AddRow(grid, 2, "steBorderSize_dp", BorderSizeSpinEdit, 2));
    BorderColorLabel = static_cast<QLabel*>(AddRow(grid, 3, "steBorderColor_dp", BorderColorPickCombo, 2));
    layout->addWidget(PreferencesGroupBox);

    // Load, Save and All exist only because a load button name is passed. The connections below
    // and Execute use them without a null test.
    TStyleDialogBottom bottom = AddStyleDialogBottom(this, layout, "PreviewPaintBox", PreviewWidth, PreviewHeight, "LoadSymbolButton");
    PreviewGroupBox = bottom.PreviewGroup;
    PreviewPaintBox = bottom.Preview;
    ActivityCheckBox = bottom.Buttons.Activity;
    LoadSymbolButton = bottom.Buttons.Load;
    SaveButton = bottom.Buttons.Save;
    AllButton = bottom.Buttons.All;
    OKButton = bottom.Buttons.OK;
    CancelButton = bottom.Buttons.Cancel;
    HelpButton = bottom.Buttons.Help;

    // Connected after the controls are set up: the range 1..999 has already moved the size from 0
    // to 1, and that calls no handler.
    connect(SymbolTypeComboBox, &QComboBox::currentIndexChanged, this, [this] { SymbolTypeComboBoxChange(); });
    connect(LoadGraphicButton, &QPushButton::clicked, this, [this] { LoadGraphicButtonClick(); });
    for (QSpinBox* s : {SizeSpinEdit, FrameSizeSpinEdit, AltitudeSpinEdit, BorderSizeSpinEdit})
        connect(s, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    for (TColorPickCombo* c : {ColorPickCombo, FrameColorPickCombo, BorderColorPickCombo})
        connect(c, &TColorPickCombo::ColorChanged, this, [this] { UpdatePreview(); });
    connect(ShadowTransparencyBMSpinEdit, &TBMSpinEdit::Changed, this, [this] { UpdatePreview(); });
    // The check box decides whether the preview shows the symbol; ControlsToStyle does not store
    // its state in the style.
    connect(ActivityCheckBox, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
    connect(LoadSymbolButton, &QPushButton::clicked, this, [this] { LoadSymbolButtonClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });

    SetHelpContext(this, SymbolHelpContext);
    LocalizeForm(this);
    InitSymbolArt(Style.Rec);
}

// Works on a copy, so a cancelled dialog leaves the caller's style as it was. Returns 1 for OK, 10
// for "use for all towns" and 2 for cancel; 1 and 10 both write the style back, and applying it to
// other towns is left to the caller.
int TSymbolAuswahlDialog::Execute(TSymbolArtRef style, bool showAllButton)
{
    // Stays set over both calls, so filling the controls does not write half-filled values back
    // into Style. The preview is then painted once, directly.
    Updating = true;
    AssignSymbolArt(Style, style);
    StyleToControls();
    UpdateKindControls();
    LastKindIndex = SymbolTypeComboBox->currentIndex();
    Updating = false;
    PaintPreview();
    AllButton->setVisible(showAllButton);
    platform::CentreOnMainWindow(this);
    int result = exec();
    // Esc and the window's close button give 0, which is turned into the result of the Cancel
    // button.
    if (result == QDialog::Rejected)
        result = 2;
    if (result != 2) {
        // The order matters: the chosen kind must be in Style before DropUnusedSymbolPictures
        // runs, and that must run before the copy so that the caller gets its outcome.
        ControlsToStyle();
        DropUnusedSymbolPictures(Style);
        AssignSymbolArt(style, Style);
    }
    // Done on both paths, since the working copy is filled again at the next call.
    FreeSymbolArt(Style);
    return result;
}

// Updating is put back to its earlier value, not to false. Under Execute it stays true and the
// closing UpdatePreview does nothing; after a symbol file is loaded it is false, and the controls
// are written back and painted.
void TSymbolAuswahlDialog::StyleToControls()
{
    const bool was = Updating;
    Updating = true;
    const TSymbolArtRec& r = Style.Rec;
    {
        const QSignalBlocker block(SymbolTypeComboBox);
        // A kind above the last entry has no place in the list and shows as the first one,
        // "steCircle"; the next ControlsToStyle then stores that kind.
        SymbolTypeComboBox->setCurrentIndex(r.Kind <= SymbolKindPicture ? r.Kind : 0);
    }
    SizeSpinEdit->setValue(r.Size);
    ColorPickCombo->SetSelectedColor(ToQColor(r.Color));
    // QSpinBox limits a value to its range, so a frame size of 120 shows as 99, and 99 is what
    // ControlsToStyle stores later.
    FrameSizeSpinEdit->setValue(r.FrameSize);
    FrameColorPickCombo->SetSelectedColor(ToQColor(r.FrameColor));
    AltitudeSpinEdit->setValue(r.ShadowDistance);
    ShadowTransparencyBMSpinEdit->Loading = true;
    ShadowTransparencyBMSpinEdit->SetValue(r.ShadowOpacity);
    ShadowTransparencyBMSpinEdit->Loading = false;
    BorderSizeSpinEdit->setValue(r.BorderSize);
    BorderColorPickCombo->SetSelectedColor(ToQColor(r.BorderColor));
    Updating = was;
    UpdatePreview();
}

// Reads hidden controls as well, so frame and border values survive a change of kind. It does not
// touch a loaded picture: switching from the picture to a circle and back asks for no new file.
void TSymbolAuswahlDialog::ControlsToStyle()
{
    TSymbolArtRec& r = Style.Rec;
    r.Kind = ToSymbolKind(SymbolTypeComboBox->currentIndex());
    // The spin box allows 1, but the style gets at least 2: 1 becomes 2, 15 stays 15.
    r.Size = std::max(SizeSpinEdit->value(), 2);
    r.Color = FromQColor(ColorPickCombo->SelectedColor());
    r.FrameSize = FrameSizeSpinEdit->value();
    r.FrameColor = FromQColor(FrameColorPickCombo->SelectedColor());
    r.ShadowDistance = AltitudeSpinEdit->value();
    r.ShadowOpacity = checked::Round(ShadowTransparencyBMSpinEdit->Value());
    r.BorderSize = BorderSizeSpinEdit->value();
    r.BorderColor = FromQColor(BorderColorPickCombo->SelectedColor());
}

// Goes by the index in the combo box, so that must be set first. The kinds up to the star show
// colour, frame and border, the ball shows colour alone, and the picture shows the load button and
// the border.
void TSymbolAuswahlDialog::UpdateKindControls()
{
    const int kind = SymbolTypeComboBox->currentIndex();
    const bool shape = kind >= 0 && kind <= SymbolKindStar;
    ColorLabel->setVisible(kind != SymbolKindPicture);
    ColorPickCombo->setVisible(kind != SymbolKindPicture);
    LoadGraphicButton->setVisible(kind == SymbolKindPicture);
    for (QWidget* w : std::initializer_list<QWidget*>{FrameSizeLabel, FrameSizeSpinEdit, FrameColorLabel,
                                                      FrameColorPickCombo})
        w->setVisible(shape);
    for (QWidget* w : std::initializer_list<QWidget*>{BorderSizeLabel, BorderSizeSpinEdit, BorderColorLabel,
                                                      BorderColorPickCombo})
        w->setVisible(kind != SymbolKindBall);
}

void TSymbolAuswahlDialog::UpdatePreview()
{
    UpdateStylePreview(Updating, [this] { ControlsToStyle(); }, [this] { PaintPreview(); });
}

// Paints Style as it stands without reading the controls, so a caller that changed them has to run
// ControlsToStyle first.
void TSymbolAuswahlDialog::PaintPreview()
{
    PreviewPaintBox->Paint(ActivityCheckBox->isChecked(),
                           [this](TCanvas& canvas, int32_t x, int32_t y) { DrawSymbolArtCentered(canvas, Style, x, y); });
}

// Also called by hand after a symbol file is loaded, because StyleToControls sets the index with
// the signal blocked.
void TSymbolAuswahlDialog::SymbolTypeComboBoxChange()
{
    if (Updating)
        return;
    // The file dialog opens only when the style holds neither a raster nor a metafile. If it
    // brings no picture, the list goes back: from circle (0) to the picture kind and cancel gives
    // 0 again. The blocker keeps that step from calling this handler a second time.
    if (SymbolTypeComboBox->currentIndex() == SymbolKindPicture && !TSymbolArtRef(Style).HasRaster() &&
        !TSymbolArtRef(Style).HasMetafile() && !LoadGraphic()) {
        const QSignalBlocker block(SymbolTypeComboBox);
        SymbolTypeComboBox->setCurrentIndex(LastKindIndex);
    }
    UpdateKindControls();
    UpdatePreview();
    // Set last, since the fallback above needs the kind from before this change.
    LastKindIndex = SymbolTypeComboBox->currentIndex();
}

// Returns false on cancel and on a failed load, which is how SymbolTypeComboBoxChange knows to go
// back to the earlier kind.
bool TSymbolAuswahlDialog::LoadGraphic()
{
    const QString file = ChoosePictureFile(this, "steLoadGraphics", SymbolPicturesFolder);
    if (file.isEmpty())
        return false;
    std::string error;
    if (!LoadSymbolArtPicture(file.toStdString(), Style, &error)) {
        // Shows the loader's own message, or the file name when it gave none.
        ShowErrorMessage("steErrorDuringFileLoading", error.empty() ? file.toStdString() : error);
        return false;
    }
    // Remembered after a successful load only, so a file that failed does not move the folder the
    // next dialog starts in.
    SymbolPicturesFolder = FolderOf(file);
    return true;
}

void TSymbolAuswahlDialog::LoadGraphicButtonClick()
{
    if (LoadGraphic())
        UpdatePreview();
}

void TSymbolAuswahlDialog::LoadSymbolButtonClick()
{
    const QString file =
        ChooseStyleFile(this, false, "steLoadSymbol", "steFileFilterSymbolArt", "OSY", SymbolTemplatesFolder);
    if (file.isEmpty())
        return;
    if (!LoadSymbolArtFile(file.toStdString(), Style)) {
        ShowErrorMessage("steErrorDuringFileLoading", file.toStdString());
        return;
    }
    SymbolTemplatesFolder = FolderOf(file);
    // Brings the loaded values into the controls before anything reads them; a ControlsToStyle run
    // earlier would overwrite the loaded style with the old ones.
    StyleToControls();
    SymbolTypeComboBoxChange();
}

void TSymbolAuswahlDialog::SaveButtonClick()
{
    const QString file =
        ChooseStyleFile(this, true, "steSaveSymbol", "steFileFilterSymbolArt", "OSY", SymbolTemplatesFolder);
    if (file.isEmpty())
        return;
    // Makes the file match what the controls show. The caller's style is not touched, so a saved
    // file remains even if the dialog is then cancelled.
    ControlsToStyle();
    try {
        SaveSymbolArtFile(file.toStdString(), Style);
        // Inside the try block after the save, so an exception leaves the remembered folder
        // unchanged.
        SymbolTemplatesFolder = FolderOf(file);
    } catch (const std::exception& e) {
        ShowErrorMessage("steErrorDuringFileSaving", e.what());
    }
}
