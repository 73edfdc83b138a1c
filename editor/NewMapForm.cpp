/*
 * Runs the dialog that sets up a new map: extract, size in pixels, land and sea sources and the
 * visible layers. The choices are gathered in the private record settings_, which
 * ControlsToSettings fills from the controls and from which UpdatePreview draws a small sample.
 * Execute starts from a fresh record, shows the dialog and copies the record to the caller's
 * settings on OK. One shared form is created on demand by NewMapForm and released by
 * FreeNewMapForm.
 */
#include "editor/NewMapForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <memory>

#include "ui/HelpKey.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "editor/MapSizeForm.h"
#include "editor/MapSizeFrame.h"
#include "editor/MapSizeRules.h"
#include "editor/MapTemplateServices.h"
#include "platform/BusyCursor.h"
#include "platform/widgets/MapViewWidget.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int32_t NewMapHelpContext = 10;
// Used both for the widget's geometry and for the size handed to DrawPreview. The widget has no
// scroll bars, so the two must agree for the whole preview to be seen.
constexpr int32_t PreviewWidth = 132;
constexpr int32_t PreviewHeight = 100;

// The position in the list is what goes into LandSource and SeaSource, so the order must not
// change. The two lists number differently: the satellite photo is 3 for land but 2 for sea.
const char* const LandSourceKeys[] = {"steUniColoured", "steTerrainHeights", "steVegetation", "steSatellitePhoto"};
const char* const SeaSourceKeys[] = {"steUniColoured", "steSeaDepth", "steSatellitePhoto"};

QString Tr(const char* key) { return QString::fromStdString(Translate(key)); }

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* key, int y)
{
    auto* box = new QCheckBox(key, parent);
    box->setObjectName(name);
    box->setGeometry(10, y, 210, 20);
    return box;
}

// Returns the owning pointer by reference, so the form can be created and released through it.
std::unique_ptr<TNewMapForm>& TheForm()
{
    static std::unique_ptr<TNewMapForm> form;
    return form;
}

} // namespace

TNewMapForm::TNewMapForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("NewMapForm");
    setWindowTitle("steNewMap");
    setFixedSize(616, 330);
    // The record must be initialised from the start, because Execute and the destructor begin by
    // releasing it.
    InitMapSettings(settings_);
    View = DialogMapView;
    DrawPreview = [](TRGImage& view, const TMapViewGeometry& size, const TMapSettingsHolder& settings) {
        return DrawMapPreview(view, size, settings);
    };

    ExtractBox = new QGroupBox("steMapExtract", this);
    ExtractBox->setObjectName("ExtractBox");
    ExtractBox->setGeometry(8, 8, 364, 84);
    ExtractLabel = new QLabel("steDefaultExtract", ExtractBox);
    ExtractLabel->setObjectName("ExtractLabel");
    ExtractLabel->setAlignment(Qt::AlignCenter);
    ExtractLabel->setGeometry(8, 22, 348, 20);
    ExtractButton = new QPushButton("steChange_ppp", ExtractBox);
    ExtractButton->setObjectName("ExtractButton");
    ExtractButton->setAutoDefault(false);
    ExtractButton->setGeometry(132, 48, 100, 25);
    connect(ExtractButton, &QPushButton::clicked, this, &TNewMapForm::ExtractButtonClick);

    SizeBox = new QGroupBox("steMapsize(Pixel)", this);
    SizeBox->setObjectName("SizeBox");
    SizeBox->setGeometry(8, 98, 364, 196);
    MapSizeFrame = new TMapSizeFrame(SizeBox);
    MapSizeFrame->move(8, 20);
    // Leaving an edit, a spin step, a list choice or a switch redraws the preview;
    // typing does not.
    for (auto signal : {&TMapSizeFrame::SizeComboBoxChanged, &TMapSizeFrame::PSVComboBoxChanged,
                        &TMapSizeFrame::FitSizeToExtractClicked, &TMapSizeFrame::FixSizeClicked,
                        &TMapSizeFrame::WidthEditLeft, &TMapSizeFrame::HeightEditLeft,
                        &TMapSizeFrame::WidthSpinDown, &TMapSizeFrame::WidthSpinUp,
                        &TMapSizeFrame::HeightSpinDown, &TMapSizeFrame::HeightSpinUp,
                        &TMapSizeFrame::PSVEditLeft})
        connect(MapSizeFrame, signal, this, &TNewMapForm::UpdatePreview);

    TypeBox = new QGroupBox("steMapType", this);
    TypeBox->setObjectName("TypeBox");
    TypeBox->setGeometry(380, 8, 228, 176);
    LandLabel = new QLabel("steLand_dp", TypeBox);
    LandLabel->setObjectName("LandLabel");
    LandLabel->setGeometry(10, 24, 50, 20);
    LandComboBox = new QComboBox(TypeBox);
    LandComboBox->setObjectName("LandComboBox");
    LandComboBox->setGeometry(62, 22, 158, 24);
    SeaLabel = new QLabel("steSea_dp", TypeBox);
    SeaLabel->setObjectName("SeaLabel");
    SeaLabel->setGeometry(10, 52, 50, 20);
    SeaComboBox = new QComboBox(TypeBox);
    SeaComboBox->setObjectName("SeaComboBox");
    SeaComboBox->setGeometry(62, 50, 158, 24);
    LakesCheckBox = MakeCheckBox(TypeBox, "LakesCheckBox", "steLakes", 82);
    RiversCheckBox = MakeCheckBox(TypeBox, "RiversCheckBox", "steRiversNoPreview", 104);
    CitiesCheckBox = MakeCheckBox(TypeBox, "CitiesCheckBox", "steTowns", 126);
    BordersCheckBox = MakeCheckBox(TypeBox, "BordersCheckBox", "steBordersNoPreview", 148);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so refilling the
    // lists in ResetControls draws no preview.
    connect(LandComboBox, &QComboBox::activated, this, &TNewMapForm::UpdatePreview);
    connect(SeaComboBox, &QComboBox::activated, this, &TNewMapForm::UpdatePreview);
    connect(LakesCheckBox, &QCheckBox::clicked, this, &TNewMapForm::UpdatePreview);
    connect(CitiesCheckBox, &QCheckBox::clicked, this, &TNewMapForm::UpdatePreview);
    // Rivers and borders are not previewed: their boxes have no handler.

    PreviewBox = new QGroupBox("stePreview", this);
    PreviewBox->setObjectName("PreviewBox");
    PreviewBox->setGeometry(380, 188, 228, 128);
    PreviewWidget = new MapViewWidget(PreviewBox);
    PreviewWidget->setObjectName("PreviewRGImage");
    // Centred in the group: (228 - 132) / 2 leaves 48 pixels on either side.
    PreviewWidget->setGeometry((228 - PreviewWidth) / 2, 20, PreviewWidth, PreviewHeight);
    PreviewWidget->setFrameShape(QFrame::NoFrame);
    PreviewWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PreviewWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PreviewWidget->ChessboardBackground = true;
    PreviewRGImage.ObjectInteraction = false;
    PreviewRGImage.BackgroundColor = clWhite;
    PreviewWidget->SetSurface(&PreviewRGImage);

    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    OKButton->setGeometry(8, 300, 72, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    CancelButton->setGeometry(86, 300, 72, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    HelpButton = new QPushButton("ste&Help", this);
    HelpButton->setObjectName("HelpButton");
    HelpButton->setAutoDefault(false);
    HelpButton->setGeometry(164, 300, 72, 25);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowWindowHelp(this); });
    SetHelpContext(this, NewMapHelpContext);
}

TNewMapForm::~TNewMapForm()
{
    // The image is a member and is destroyed before the child widgets, which the base class
    // deletes later. Detaching it first keeps the widget from holding a pointer to a dead image.
    PreviewWidget->SetSurface(nullptr);
    DoneMapSettings(settings_);
}

// Returns true on OK; on Cancel the caller's settings are left untouched.
bool TNewMapForm::Execute(TMapSettingsHolder& settings)
{
    // A fresh record every time: nothing of a previous use survives.
    DoneMapSettings(settings_);
    // Comes between release and initialisation: clearing earlier would wipe what DoneMapSettings
    // has to release, clearing later would wipe the initial values.
    std::memset(static_cast<void*>(&settings_.Rec), 0, sizeof settings_.Rec);
    InitMapSettings(settings_);
    PreviewWidget->ChessboardCell = 4;
    // The order counts: the controls get their start values and the size frame its record, then
    // the size is fitted to the extract, and the preview reads the result.
    ResetControls();
    RefitMapSize();
    UpdatePreview();
    bool accepted = false;
    platform::CentreOnMainWindow(this);
    if (exec() == QDialog::Accepted) {
        // A size may have been typed without leaving the field; it has to be taken over before the
        // controls are read.
        MapSizeFrame->CommitPendingEdits();
        // Reading the controls again is necessary: UpdatePreview has set RiversVisible to 0 in
        // this record, and the boxes for rivers and borders trigger no update of their own.
        ControlsToSettings();
        // Works on the pixel aspect that ControlsToSettings has just written, so it cannot come
        // earlier.
        ApplyPixelAspectToStyles(settings_.Rec);
        AssignMapSettings(settings, settings_);
        accepted = true;
    }
    // Releases the record's contents after they have been copied and leaves a valid empty record
    // for the next Execute or the destructor.
    DoneMapSettings(settings_);
    InitMapSettings(settings_);
    return accepted;
}

void TNewMapForm::ResetControls()
{
    // Changing the size frame's controls can raise the signals tied to UpdatePreview; the flag
    // holds them off until all the controls are consistent.
    Updating = true;
    ExtractLabel->setText(Tr("steDefaultExtract"));
    MapSizeFrame->FitSizeToExtractRadioButton->setChecked(true);
    MapSizeFrame->FixSizeRadioButton->setChecked(false);
    // The frame gets the address of the private record, which stays the same through every release
    // and initialisation.
    MapSizeFrame->Setup(View ? View() : DialogMapView(), &settings_.Rec);
    MapSizeFrame->SizeComboBox->setCurrentIndex(0);
    MapSizeFrame->PSVComboBox->setCurrentIndex(0);
    MapSizeFrame->PSVEdit->setText("1");
    MapSizeFrame->PSVEdit->setEnabled(false);
    LandComboBox->clear();
    for (const char* key : LandSourceKeys)
        LandComboBox->addItem(Tr(key));
    LandComboBox->setCurrentIndex(0);
    SeaComboBox->clear();
    for (const char* key : SeaSourceKeys)
        SeaComboBox->addItem(Tr(key));
    SeaComboBox->setCurrentIndex(0);
    for (QCheckBox* box : {LakesCheckBox, RiversCheckBox, CitiesCheckBox, BordersCheckBox})
        box->setChecked(false);
    Updating = false;
}

void TNewMapForm::RefitMapSize() { MapSizeFrame->Refit(); }

void TNewMapForm::ControlsToSettings()
{
    TMapSettingsRec& s = settings_.Rec;
    s.MapWidth = MapSizeFrame->MapWidth();
    s.MapHeight = MapSizeFrame->MapHeight();
    s.FitToExtract = MapSizeFrame->FitSizeToExtractRadioButton->isChecked() ? 1 : 0;
    s.FixedSize = MapSizeFrame->FixSizeRadioButton->isChecked() ? 1 : 0;
    s.PixelAspect = PixelAspectOfText(MapSizeFrame->PSVEdit->text());
    // These two projections have a curved world outline that leaves the corners of the picture
    // empty, so the background starts transparent for them and opaque for the others.
    s.BackgroundTransparent =
        s.Projection == WinkelTripelProjection || s.Projection == OrthographicProjection ? 1 : 0;
    // Without a selection the index is -1, which would become 255 in the byte; the record then
    // keeps its value.
    if (LandComboBox->currentIndex() >= 0)
        s.LandSource = static_cast<uint8_t>(LandComboBox->currentIndex());
    if (SeaComboBox->currentIndex() >= 0)
        s.SeaSource = static_cast<uint8_t>(SeaComboBox->currentIndex());
    // Taken after SeaSource is set, so it is worked out from the source just chosen. Lakes and
    // rivers both get this colour.
    const TRGBRec water = SeaSurfaceColor(s);
    s.LakesVisible = LakesCheckBox->isChecked() ? 1 : 0;
    s.LakesColor = water;
    s.RiversVisible = RiversCheckBox->isChecked() ? 1 : 0;
    s.RiversColor = water;
    s.TownsVisible = CitiesCheckBox->isChecked() ? 1 : 0;
    s.StateBordersVisible = BordersCheckBox->isChecked() ? 1 : 0;
}

void TNewMapForm::UpdatePreview()
{
    if (Updating)
        return;
    platform::ShowBusyCursor();
    // Since exceptions end here, the widget is refreshed and the busy cursor removed below even
    // when drawing fails.
    try {
        ControlsToSettings();
        settings_.Rec.RiversVisible = 0;  // rivers are never previewed
        const TMapViewGeometry size{PreviewWidth, PreviewHeight, PreviewRGImage.BitmapWidth(),
                                    PreviewRGImage.BitmapHeight()};
        if (DrawPreview)
            DrawPreview(PreviewRGImage, size, settings_);
    } catch (...) {
        // A preview that cannot be drawn leaves the last one in place.
    }
    PreviewWidget->UpdateScrollRanges();
    PreviewWidget->viewport()->update();
    platform::ShowDefaultCursor();
}

// Lets the user pick a template into a temporary record and takes over its extract through
// CopyExtract, leaving the other choices in the dialog as they are. If no chooser is set or the
// choice is cancelled, nothing changes.
void TNewMapForm::ExtractButtonClick()
{
    TMapSettingsHolder chosen;
    InitMapSettings(chosen);
    std::string name;
    const auto& choose = MapTemplateServices().ChooseTemplate;
    if (choose && choose(chosen, name)) {
        ExtractLabel->setText(QString::fromStdString(name));
        CopyExtract(settings_.Rec, chosen.Rec);
        // A size fitted to the old extract no longer suits the new one, so it is refitted before
        // the preview is drawn.
        RefitMapSize();
        UpdatePreview();
    }
    // Reached with or without a choice, so the temporary record is released either way.
    DoneMapSettings(chosen);
}

// Creates the form at the first call and returns the same one until FreeNewMapForm is called;
// references obtained earlier are invalid after that.
TNewMapForm& NewMapForm()
{
    auto& form = TheForm();
    if (!form)
        form = std::make_unique<TNewMapForm>();
    return *form;
}

// Harmless when no form exists. It should run while the QApplication is still alive, because a
// static form would otherwise be destroyed after it, which Qt widgets do not allow.
void FreeNewMapForm() { TheForm().reset(); }
