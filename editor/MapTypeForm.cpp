/*
 * Runs a modal dialog that edits the shared settings record in place. Execute takes a backup,
 * makes the gradient edits, fills the controls from the record and, when the dialog closes, either
 * stores the remaining controls or copies the backup back. In between, the source lists, colour
 * bars and gradient edits write straight into the record, copy it to the drawing record and redraw
 * the bar. The other controls hold their values until StoreControls reads them, so whatever
 * changes the record behind them must also refresh them. The fixed controls are built once in the
 * constructor, while the 22 gradient edits live only while Execute runs.
 */
#include "editor/MapTypeForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>

#include <memory>

#include "core/services/Help.h"
#include "ui/HelpKey.h"
#include "core/services/Messages.h"
#include "ui/StyleDialogParts.h"
#include "ui/StyleFiles.h"
#include "core/document/MapDocument.h"
#include "core/settings/ColorGradients.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/NumericHelpers.h"
#include "core/settings/TextFormatting.h"
#include "editor/ColorBarLayout.h"
#include "editor/MapTemplateServices.h"
#include "editor/MapTypeFrames.h"
#include "editor/PlacedControls.h"
#include "platform/widgets/ColorPickCombo.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int32_t MapTypeHelpContext = 60;
// Indexed by tab position, so the land, sea and waters pages must stay the first three tabs, in
// that order; FocusedHelpContext relies on it.
constexpr int32_t PageHelpContexts[3] = {230, 240, 250};
// The bar's image and its label share this width and height, so a mouse x on the label is also a
// column of the image.
constexpr int BarLeft = 24;
constexpr int BarTop = 110;
constexpr int BarWidth = 545;
constexpr int BarHeight = 33;
constexpr int EditWidth = 46;
constexpr int EditHeight = 16;

// The position in the list is the value kept in LandSource or SeaSource. Reordering the keys would
// change the meaning of stored records. The two lists differ: the satellite photo is 3 for land
// but 2 for sea.
const char* const LandSourceKeys[] = {"steUniColoured", "steTerrainHeights", "steVegetation", "steSatellitePhoto"};
const char* const SeaSourceKeys[] = {"steUniColoured", "steSeaDepth", "steSatellitePhoto"};

QString Tr(const char* key) { return QString::fromStdString(Translate(key)); }

// The last level is included: 5 gives six entries, 0 to 5. The list is emptied first because
// LoadControls runs again after a map type is loaded.
void FillLevels(QComboBox* box, void (*name)(int32_t, std::string&), int32_t last)
{
    box->clear();
    for (int32_t level = 0; level <= last; ++level) {
        std::string text;
        name(level, text);
        box->addItem(QString::fromStdString(text));
    }
}

QColor ToQ(const TRGBRec& c) { return ToQColor(RGBRecToColor(c)); }
TRGBRec FromQ(const QColor& c) { return ColorToRGBRec(FromQColor(c)); }
uint8_t Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }
// Gives the live record, not a copy: assigning through it changes the current map's settings at
// once, and only the backup in Execute can undo that.
TMapSettingsRec& Rec() { return MapTypeSettings().Rec; }

QImage FilledBar(const TRGBRec& colour)
{
    QImage bar(BarWidth, BarHeight, QImage::Format_RGB32);
    bar.fill(ToQ(colour));
    return bar;
}

// A function-local static, so the holder itself comes into being on first use; it is empty until
// KartentypFenster fills it and again after FreeKartentypFenster.
std::unique_ptr<TKartentypFenster>& TheForm()
{
    static std::unique_ptr<TKartentypFenster> form;
    return form;
}

} // namespace

// Builds and connects the controls but reads no settings; the values arrive with LoadControls,
// each time Execute runs. The captions given here are text keys.
TKartentypFenster::TKartentypFenster(QWidget* parent) : QDialog(parent)
{
    setObjectName("KartentypFenster");
    setWindowTitle("steMapType");
    setFixedSize(622, 400);
    AskColor = [](const QColor& current, QWidget* parent) {
        return QColorDialog::getColor(current, parent);
    };

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setGeometry(8, 8, 606, 350);

    // These two calls add the first two tabs and the waters sheet the third, which is the order
    // PageHelpContexts expects.
    BuildGradientPage(Land, true);
    BuildGradientPage(Sea, false);

    GewaesserSheet = new QWidget;
    GewaesserSheet->setObjectName("GewaesserSheet");
    PageControl->addTab(GewaesserSheet, "steWaters");
    auto* lakes = new QGroupBox("steLakes", GewaesserSheet);
    lakes->setGeometry(8, 8, 284, 200);
    SeenCheckBox = PlacedCheck(lakes, "SeenCheckBox", "steVisible", {10, 22, 260, 20});
    LakeColorLabel = PlacedLabel(lakes, "steColor_dp", {10, 54, 90, 20});
    LakeColorPickCombo = ColorCombo(lakes, "LakeColorPickCombo");
    LakeColorPickCombo->setGeometry(100, 52, 170, 24);
    LakesSeaColorButton = PlacedButton(lakes, "LakesSeaColorButton", "ste&SeaColor", {100, 82, 170, 25});
    SeenAntiBox = PlacedCheck(lakes, "SeenAntiBox", "steSmoothEdges", {10, 116, 260, 20});
    LakeNumberLabel = PlacedLabel(lakes, "steNumber_dp", {10, 148, 90, 20});
    SeenDichteBox = PlacedList(lakes, "SeenDichteBox", {100, 146, 170, 24});
    auto* rivers = new QGroupBox("steRivers", GewaesserSheet);
    rivers->setGeometry(300, 8, 290, 300);
    FlussCheckBox = PlacedCheck(rivers, "FlussCheckBox", "steVisible", {10, 22, 260, 20});
    RiverColorLabel = PlacedLabel(rivers, "steColor_dp", {10, 54, 90, 20});
    RiverColorPickCombo = ColorCombo(rivers, "RiverColorPickCombo");
    RiverColorPickCombo->setGeometry(100, 52, 176, 24);
    RiversSeaColorButton = PlacedButton(rivers, "RiversSeaColorButton", "ste&SeaColor", {100, 82, 176, 25});
    FlussAntiBox = PlacedCheck(rivers, "FlussAntiBox", "steSmoothEdges", {10, 116, 260, 20});
    RiverNumberLabel = PlacedLabel(rivers, "steNumber_dp", {10, 148, 90, 20});
    FlussDichteBox = PlacedList(rivers, "FlussDichteBox", {100, 146, 176, 24});
    RiverWidthLabel = PlacedLabel(rivers, "steWidth_dp", {10, 180, 90, 20});
    FlussBreiteBox = PlacedList(rivers, "FlussBreiteBox", {100, 178, 176, 24});
    FlussZunahmeBox = PlacedCheck(rivers, "FlussZunahmeBox", "steIncreasingRiverWidth", {10, 212, 270, 20});
    // QCheckBox emits clicked for the user's clicks but not for setChecked, which is why
    // LoadControls calls UpdateLakeControls and UpdateRiverControls itself.
    connect(SeenCheckBox, &QCheckBox::clicked, this, &TKartentypFenster::UpdateLakeControls);
    connect(FlussCheckBox, &QCheckBox::clicked, this, &TKartentypFenster::UpdateRiverControls);
    connect(LakesSeaColorButton, &QPushButton::clicked, this, &TKartentypFenster::LakesSeaColorButtonClick);
    connect(RiversSeaColorButton, &QPushButton::clicked, this, &TKartentypFenster::RiversSeaColorButtonClick);

    // Puts a ready-made frame on a tab of its own. The sheet owns the frame and the tab widget
    // takes over the sheet, so all of them go with the dialog and need no delete.
    auto page = [this](QWidget* frame, const char* name, const char* key) {
        auto* sheet = new QWidget;
        sheet->setObjectName(name);
        frame->setParent(sheet);
        frame->move(8, 8);
        PageControl->addTab(sheet, key);
    };
    KartenTypCityFrame = new TKartenTypCityFrame;
    page(KartenTypCityFrame, "CitySheet", "steTowns");
    KartentypBordersFrame = new TKartenTypBorderFrame;
    page(KartentypBordersFrame, "BorderSheet", "steBorders");
    KartentypGridFrame = new TKartentypGridFrame;
    page(KartentypGridFrame, "GridSheet", "steGrid");
    KartentypBackgroundFrame = new TKartentypBackgroundFrame;
    page(KartentypBackgroundFrame, "BackgroundSheet", "steBackground");

    LoadButton = PlacedButton(this, "LoadButton", "ste&Load_ppp", {8, 366, 90, 25});
    SaveButton = PlacedButton(this, "SaveButton", "ste&Save_ppp", {104, 366, 90, 25});
    OKButton = PlacedButton(this, "OKButton", "ste&OK", {386, 366, 72, 25});
    OKButton->setDefault(true);
    CancelButton = PlacedButton(this, "CancelButton", "ste&Cancel", {464, 366, 72, 25});
    HelpButton = PlacedButton(this, "HelpButton", "ste&Help", {542, 366, 72, 25});
    connect(LoadButton, &QPushButton::clicked, this, &TKartentypFenster::LoadButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TKartentypFenster::SaveButtonClick);
    // OK and Cancel merely end exec; storing or restoring the settings happens afterwards in
    // Execute.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(MapTypeHelpContext); });

    // F1 opens the help of the page that holds the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName("HelpShortcut");
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TKartentypFenster::FormHelp);
    SetHelpContext(this, MapTypeHelpContext);

    // Without tracking, Qt reports mouse moves only while a button is held, and the hints could
    // not follow the pointer. The dialog filters its own events so that moves over its bare area
    // reach eventFilter too.
    setMouseTracking(true);
    installEventFilter(this);
}

// Takes down the edits while the form's members still exist. After a finished Execute the pointers
// are already null and this does nothing.
TKartentypFenster::~TKartentypFenster() { FreeGradientEdits(); }

// Both pages share one layout; the land flag picks the object names, the tab caption, the slider's
// page step and the handlers.
void TKartentypFenster::BuildGradientPage(TGradientPage& p, bool land)
{
    p.Page = new QWidget;
    p.Page->setObjectName(land ? "LandBox" : "WasserBox");
    p.Page->setMouseTracking(true);
    p.Page->installEventFilter(this);
    PageControl->addTab(p.Page, land ? "steLand" : "steSea");
    PlacedLabel(p.Page, "steDataSource_dp", {BarLeft, 14, 120, 20});
    p.SourceBox = PlacedList(p.Page, land ? "LandQuelleBox" : "WasserQuelleBox", {150, 12, 200, 24});
    PlacedLabel(p.Page, "steShading_dp", {BarLeft, 46, 120, 18});
    auto* relief = PlacedLabel(p.Page, "ste(Relief)", {BarLeft, 62, 120, 16});
    if (!land)
        relief->setObjectName("OzeanReliefLabel");
    p.ShadingBox = PlacedList(p.Page, land ? "LandSchattierungBox" : "WasserSchattierungBox", {150, 46, 200, 24});
    p.ColorLabel = PlacedLabel(p.Page, "steColorInfo_dp", {BarLeft, 88, 300, 18});
    p.ColorLabel->setObjectName(land ? "LandFarbeLabel" : "WasserFarbeLabel");
    p.ColorBar = new QLabel(p.Page);
    p.ColorBar->setObjectName(land ? "LandFarbimage" : "WasserFarbImage");
    p.ColorBar->setGeometry(BarLeft, BarTop, BarWidth, BarHeight);
    p.ColorBar->setMouseTracking(true);
    p.ColorBar->installEventFilter(this);
    p.BrightnessTrackBar = new QSlider(Qt::Horizontal, p.Page);
    p.BrightnessTrackBar->setObjectName(land ? "LandHelligkeitTrackBar" : "WasserHelligkeitTrackBar");
    // QSlider keeps values inside this range: a record brightness of 60 would be shown as 50, and
    // OK would then store 50.
    p.BrightnessTrackBar->setRange(0, 50);
    p.BrightnessTrackBar->setPageStep(land ? 5 : 4);
    p.BrightnessTrackBar->setValue(25);
    // The slider lies at y 149 (110 + 33 + 6) and the gradient edits at y 147, so they claim the
    // same strip. UpdateColorBar shows one or the other, never both.
    p.BrightnessTrackBar->setGeometry(BarLeft, BarTop + BarHeight + 6, BarWidth, 26);
    p.ExplanationLabel = new QLabel(p.Page);
    p.ExplanationLabel->setObjectName(land ? "LandErklaerungLabel" : "WasserErklaerungLabel");
    p.ExplanationLabel->setAlignment(Qt::AlignCenter);
    p.ExplanationLabel->setGeometry(BarLeft, BarTop + BarHeight + 30, BarWidth, 18);
    p.HintLabel = PlacedLabel(p.Page, "steTipp_dp", {BarLeft, 250, BarWidth, 18});
    p.HintLabel->setObjectName(land ? "LandHinweisLabel" : "WasserHinweisLabel");
    // Connected last, so the setValue(25) above does not reach the handlers; the sea one would
    // write 25 into the record. The lists use activated, which Qt emits for a user's choice and
    // not when LoadControls fills or sets them.
    if (land) {
        connect(p.SourceBox, &QComboBox::activated, this, &TKartentypFenster::LandQuelleBoxChange);
        connect(p.BrightnessTrackBar, &QSlider::valueChanged, this, &TKartentypFenster::LandHelligkeitTrackBarChange);
    } else {
        connect(p.SourceBox, &QComboBox::activated, this, &TKartentypFenster::WasserQuelleBoxChange);
        connect(p.BrightnessTrackBar, &QSlider::valueChanged, this,
                &TKartentypFenster::WasserHelligkeitTrackBarChange);
    }
}

// Order matters here: the backup comes before anything can write to the record, and the gradient
// edits before LoadControls, because UpdateColorBar skips edits that do not exist.
bool TKartentypFenster::Execute()
{
    TMapSettingsHolder& global = MapTypeSettings();
    TMapSettingsHolder restore;
    InitMapSettings(restore);
    AssignMapSettings(restore, global);
    SyncDrawingRecord();
    CreateGradientEdits();
    LoadControls();
    bool accepted = false;
    platform::CentreOnMainWindow(this);
    if (exec() == QDialog::Accepted) {
        // Only the values still held by controls need storing; sources, colours chosen on the bars
        // and gradient stops are in the record already.
        StoreControls();
        accepted = true;
    } else {
        AssignMapSettings(global, restore);
    }
    FreeGradientEdits();
    DoneMapSettings(restore);
    return accepted;
}

// Copies the whole record one way, from the map type settings to the drawing settings. Nothing is
// copied before the drawing module has started, nor when both names lead to the same object.
void TKartentypFenster::SyncDrawingRecord()
{
    if (MapDrawModuleStarted() && &DrawingSettings() != &MapTypeSettings())
        AssignMapSettings(DrawingSettings(), MapTypeSettings());
}

// Makes eleven edits and markers for each page, since n gradient sections have n + 1 borders and
// so ten sections need all eleven. They start hidden; UpdateColorBar places and shows those in
// use. Freeing first keeps a repeated call from leaking an earlier set.
void TKartentypFenster::CreateGradientEdits()
{
    FreeGradientEdits();
    for (TGradientPage* p : {&Land, &Sea}) {
        const bool land = p == &Land;
        for (int i = 0; i < 11; ++i) {
            auto* edit = new QLineEdit(p->Page);
            edit->setObjectName(QString(land ? "HoeheEdit%1" : "TiefeEdit%1").arg(i + 1));
            edit->resize(EditWidth, EditHeight);
            edit->setAlignment(Qt::AlignCenter);
            QFont font = edit->font();
            font.setPixelSize(10);
            edit->setFont(font);
            edit->hide();
            // The lambda holds its own copies of land and i, as the loop variables are gone when
            // the signal comes. The handlers count borders from 1, the array from 0.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, land, i] { land ? HoeheEditExit(i + 1) : TiefeEditExit(i + 1); });
            p->Edits[size_t(i)] = edit;
            auto* marker = new QFrame(p->Page);
            marker->setFrameShape(QFrame::NoFrame);
            marker->setAutoFillBackground(true);
            QPalette palette = marker->palette();
            palette.setColor(QPalette::Window, Qt::black);
            marker->setPalette(palette);
            marker->resize(1, 4);
            marker->hide();
            p->Markers[size_t(i)] = marker;
        }
        if (land)
            for (int i = 0; i < 10; ++i)
                QWidget::setTabOrder(p->Edits[size_t(i)], p->Edits[size_t(i + 1)]);
    }
    gradientEditsMade_ = true;
}

// May be called at any time and repeatedly: deleting a null pointer does nothing, and each slot is
// set to null again.
void TKartentypFenster::FreeGradientEdits()
{
    for (TGradientPage* p : {&Land, &Sea}) {
        for (auto& e : p->Edits) {
            // Cuts the link to the form first, so that no editingFinished from an edit being taken
            // down can start a handler that changes the stops and redraws the bar.
            if (e)
                e->disconnect(this);
            delete e;
            e = nullptr;
        }
        for (auto& m : p->Markers) {
            delete m;
            m = nullptr;
        }
    }
    gradientEditsMade_ = false;
}

// Fills every page from the record, both when the dialog opens and after a map type was loaded.
// Values beyond a list's end select nothing (-1) instead of a wrong entry.
void TKartentypFenster::LoadControls()
{
    const TMapSettingsRec& s = Rec();
    Land.SourceBox->clear();
    for (const char* key : LandSourceKeys)
        Land.SourceBox->addItem(Tr(key));
    // With a source of 4 or more the box stays blank and the record keeps its value, because
    // StoreControls does not write sources and the change handler ignores an index of -1.
    Land.SourceBox->setCurrentIndex(s.LandSource < 4 ? s.LandSource : -1);
    Sea.SourceBox->clear();
    for (const char* key : SeaSourceKeys)
        Sea.SourceBox->addItem(Tr(key));
    Sea.SourceBox->setCurrentIndex(s.SeaSource < 3 ? s.SeaSource : -1);
    FillLevels(Land.ShadingBox, ShadingLevelName, 5);
    FillLevels(Sea.ShadingBox, ShadingLevelName, 5);
    Land.ShadingBox->setCurrentIndex(s.LandShading <= 5 ? s.LandShading : -1);
    Sea.ShadingBox->setCurrentIndex(s.SeaShading <= 5 ? s.SeaShading : -1);
    const std::pair<TGradientPage*, int32_t> brightness[] = {{&Land, s.LandBrightness}, {&Sea, s.SeaBrightness}};
    for (const auto& [page, value] : brightness) {
        // The signals are held back so that filling the sliders neither redraws the bars early nor
        // lets the sea handler write to the record during loading.
        page->BrightnessTrackBar->blockSignals(true);
        page->BrightnessTrackBar->setValue(value);
        page->BrightnessTrackBar->blockSignals(false);
    }
    // Comes after the sliders are set: for the photo and vegetation sources the bar's colour is
    // computed from the slider's position, not from the record's brightness.
    UpdateLandColorBar();
    UpdateSeaColorBar();
    KartenTypCityFrame->LoadFromSettings();
    KartentypBordersFrame->LoadFromSettings();
    KartentypGridFrame->LoadFromSettings();
    KartentypBackgroundFrame->LoadFromSettings();
    SeenCheckBox->setChecked(s.LakesVisible != 0);
    SeenAntiBox->setChecked(s.LakesSmooth != 0);
    LakeColorPickCombo->SetSelectedColor(ToQ(s.LakesColor));
    FillLevels(SeenDichteBox, DensityLevelName, 4);
    SeenDichteBox->setCurrentIndex(s.LakesDensity <= 4 ? s.LakesDensity : -1);
    UpdateLakeControls();
    FlussCheckBox->setChecked(s.RiversVisible != 0);
    FlussAntiBox->setChecked(s.RiversSmooth != 0);
    FlussZunahmeBox->setChecked(s.RiversWidening != 0);
    RiverColorPickCombo->SetSelectedColor(ToQ(s.RiversColor));
    FillLevels(FlussDichteBox, DensityLevelName, 4);
    FlussDichteBox->setCurrentIndex(s.RiversDensity <= 4 ? s.RiversDensity : -1);
    FillLevels(FlussBreiteBox, DensityLevelName, 4);
    FlussBreiteBox->setCurrentIndex(s.RiversWidth <= 4 ? s.RiversWidth : -1);
    UpdateRiverControls();
    Land.HintLabel->clear();
    Sea.HintLabel->clear();
}

// Writes the values that live only in controls until now. It also runs before a map type is saved;
// a later Cancel still undoes it, since Execute's backup is untouched. Controls greyed out by an
// unticked visible box are stored as well.
void TKartentypFenster::StoreControls()
{
    TMapSettingsRec& s = Rec();
    s.LandShading = ToShadingLevel(Land.ShadingBox->currentIndex());
    s.LandBrightness = Land.BrightnessTrackBar->value();
    s.SeaShading = ToShadingLevel(Sea.ShadingBox->currentIndex());
    s.SeaBrightness = Sea.BrightnessTrackBar->value();
    s.LakesVisible = Flag(SeenCheckBox);
    s.LakesColor = FromQ(LakeColorPickCombo->SelectedColor());
    s.LakesSmooth = Flag(SeenAntiBox);
    s.LakesDensity = ToDensityLevel(SeenDichteBox->currentIndex());
    s.RiversVisible = Flag(FlussCheckBox);
    s.RiversColor = FromQ(RiverColorPickCombo->SelectedColor());
    s.RiversSmooth = Flag(FlussAntiBox);
    s.RiversWidening = Flag(FlussZunahmeBox);
    s.RiversDensity = ToDensityLevel(FlussDichteBox->currentIndex());
    s.RiversWidth = ToDensityLevel(FlussBreiteBox->currentIndex());
    KartenTypCityFrame->StoreToSettings();
    KartentypBordersFrame->StoreToSettings();
    KartentypGridFrame->StoreToSettings();
    KartentypBackgroundFrame->StoreToSettings();
}

void TKartentypFenster::UpdateLandColorBar() { UpdateColorBar(Land, true); }
void TKartentypFenster::UpdateSeaColorBar() { UpdateColorBar(Sea, false); }

// Redraws one page's bar and shows the controls that belong to its source: none for a single
// colour, edits and markers for a gradient, the slider for a photo or vegetation. A source outside
// the known values keeps the previous image and texts.
void TKartentypFenster::UpdateColorBar(TGradientPage& p, bool land)
{
    const TMapSettingsRec& s = Rec();
    // Everything is hidden first because the new state may need fewer edits than the last, or none
    // at all. The slots are null outside Execute.
    for (size_t i = 0; i < 11; ++i) {
        if (p.Edits[i])
            p.Edits[i]->hide();
        if (p.Markers[i])
            p.Markers[i]->hide();
    }
    const uint8_t source = land ? s.LandSource : s.SeaSource;
    if (source == 0) {
        p.ColorLabel->setText(Tr("steColor_dp"));
        p.ExplanationLabel->clear();
        p.BrightnessTrackBar->hide();
        p.BarImage = FilledBar(land ? s.LandColor : s.SeaColor);
    } else if (source == 1) {
        p.ColorLabel->setText(Tr("steColorGradation_dp"));
        p.ExplanationLabel->setText(Tr(land ? "steTerrainHeightInMeter" : "steSeaDepthInMeter"));
        p.BrightnessTrackBar->hide();
        const TColorStops& stops = land ? s.LandStops : s.SeaStops;
        const int32_t n = CountColorStops(stops);
        // The white ground remains visible when the gradient has no stops.
        QImage bar(BarWidth, BarHeight, QImage::Format_RGB32);
        bar.fill(Qt::white);
        QPainter painter(&bar);
        for (int32_t i = 1; i <= n; ++i) {
            const TColorBarSection section = ColorBarSection(BarWidth, n, i);
            // Both ends of the section are drawn. Each column is turned into a height or depth
            // between the stop's two values, and that value into its gradient colour. Sections
            // count from 1, stops from 0.
            for (int32_t x = section.X0; x <= section.X1; ++x) {
                const int32_t v = ColorBarValue(stops[i - 1].ValueFrom, stops[i - 1].ValueTo, x, section);
                painter.setPen(ToQColor(land ? LandGradientColor(s, v) : WaterGradientColor(s, v)));
                painter.drawLine(x, 0, x, BarHeight - 1);
            }
        }
        // Painting ends before the copy: QImage copies share their pixels, but a copy of an image
        // still being painted has to duplicate them.
        painter.end();
        p.BarImage = bar;
        // One edit for each border: 3 sections show 4 edits, 10 show all 11, and no sections show
        // none. More than 10 would run past the arrays.
        for (int32_t i = 1; i <= (n > 0 ? n + 1 : 0); ++i) {
            QLineEdit* edit = p.Edits[size_t(i - 1)];
            QFrame* marker = p.Markers[size_t(i - 1)];
            if (!edit || !marker)
                continue;
            // The layout function works from the bar's left edge, so BarLeft is added to get the
            // page's coordinates.
            edit->move(BarLeft + ColorBarEditLeft(BarWidth, n, i, EditWidth), BarTop + BarHeight + 4);
            edit->blockSignals(true);
            edit->setText(QString::number(ColorBarEditValue(stops, n, i)));
            edit->blockSignals(false);
            edit->show();
            // The marker hangs from the bar's lower edge, at y 143 (147 - 4), over the middle of
            // its edit, 23 pixels from the edit's left side.
            marker->move(edit->x() + EditWidth / 2, edit->y() - 4);
            marker->show();
        }
    } else if ((land && (source == 2 || source == 3)) || (!land && source == 2)) {
        p.ColorLabel->setText(Tr("steBrightness_dp"));
        p.ExplanationLabel->clear();
        // Land has a fixed green as its sample; for sea, SatelliteWaterColor supplies the sample
        // from the settings. The slider's position then shifts its brightness.
        TRGBRec base = MakeRGBRec(0, 128, 0);
        if (!land)
            SatelliteWaterColor(s, base);
        p.BarImage = FilledBar(ShiftBrightness(p.BrightnessTrackBar->value(), base));
        p.BrightnessTrackBar->show();
    }
    p.ColorBar->setPixmap(QPixmap::fromImage(p.BarImage));
    p.ColorBar->show();
}

// An index outside the list leaves the source as it was. The record is changed before the bar is
// redrawn, as UpdateColorBar takes the source from the record and not from the box.
void TKartentypFenster::LandQuelleBoxChange()
{
    const int index = Land.SourceBox->currentIndex();
    if (index >= 0 && index < 4)
        Rec().LandSource = static_cast<uint8_t>(index);
    SyncDrawingRecord();
    UpdateLandColorBar();
}

void TKartentypFenster::WasserQuelleBoxChange()
{
    const int index = Sea.SourceBox->currentIndex();
    if (index >= 0 && index < 3)
        Rec().SeaSource = static_cast<uint8_t>(index);
    SyncDrawingRecord();
    UpdateSeaColorBar();
}

// Changes only the preview; the land brightness reaches the record in StoreControls, whereas the
// sea handler below writes its value at once.
void TKartentypFenster::LandHelligkeitTrackBarChange() { UpdateLandColorBar(); }

void TKartentypFenster::WasserHelligkeitTrackBarChange()
{
    UpdateSeaColorBar();
    Rec().SeaBrightness = Sea.BrightnessTrackBar->value();
}

// Changes the single colour, or the basic colour of the gradient section under x, and does nothing
// for other sources. x counts from the bar's left edge. Cancelling the colour dialog returns
// before the drawing record is synchronised or the bar redrawn.
void TKartentypFenster::ColorBarMouseDown(bool land, int x)
{
    TMapSettingsRec& s = Rec();
    const uint8_t source = land ? s.LandSource : s.SeaSource;
    if (source == 0) {
        TRGBRec& uni = land ? s.LandColor : s.SeaColor;
        const QColor chosen = AskColor(ToQ(uni), this);
        if (!chosen.isValid())
            return;
        uni = FromQ(chosen);
    } else if (source == 1) {
        TColorStops& stops = land ? s.LandStops : s.SeaStops;
        const int32_t n = CountColorStops(stops);
        // Without stops there is no section to hit, and stops[k - 1] would have nothing valid to
        // refer to.
        if (n < 1)
            return;
        const int32_t k = ColorBarStopAt(x, BarWidth, n);
        const QColor chosen = AskColor(ToQ(stops[k - 1].Color), this);
        if (!chosen.isValid())
            return;
        stops[k - 1].Color = FromQ(chosen);
    } else {
        return;
    }
    SyncDrawingRecord();
    UpdateColorBar(land ? Land : Sea, land);
}

void TKartentypFenster::ColorBarMouseMove(bool land)
{
    const uint8_t source = land ? Rec().LandSource : Rec().SeaSource;
    QLabel* hint = land ? Land.HintLabel : Sea.HintLabel;
    if (source == 0)
        hint->setText(Tr("stePressMouseButtonForColorChange"));
    else if (source == 1)
        hint->setText(Tr("stePressMouseButtonForBasicColorChange"));
    else
        hint->clear();
}

void TKartentypFenster::FormMouseMove()
{
    Land.HintLabel->clear();
    Sea.HintLabel->clear();
}

// Serves the dialog, both gradient pages and both bars. A press on a bar is used up here,
// whichever button it was; moves only update the hints and are passed on. The filter is installed
// while pages are still being built, so it compares pointers without using them.
bool TKartentypFenster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == Land.ColorBar || watched == Sea.ColorBar)) {
        ColorBarMouseDown(watched == Land.ColorBar, static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        if (watched == Land.ColorBar || watched == Sea.ColorBar)
            ColorBarMouseMove(watched == Land.ColorBar);
        else if (watched == this || watched == Land.Page || watched == Sea.Page)
            FormMouseMove();
    }
    return QDialog::eventFilter(watched, event);
}

// i is the border's number from 1. The limited number goes into the stops, and the redraw then
// fills the edits from the stops again, so the user sees the value that was actually taken.
void TKartentypFenster::HoeheEditExit(int i)
{
    QLineEdit* edit = Land.Edits[size_t(i - 1)];
    if (!edit)
        return;
    TColorStops& stops = Rec().LandStops;
    ApplyColorBarEdit(stops, CountColorStops(stops), i, LimitEditValue(edit->text().toStdString()));
    SyncDrawingRecord();
    UpdateLandColorBar();
}

// The same path as for land, through the sea stops. The number of stops is counted afresh each
// time, because an earlier edit or a loaded map type may have changed it.
void TKartentypFenster::TiefeEditExit(int i)
{
    QLineEdit* edit = Sea.Edits[size_t(i - 1)];
    if (!edit)
        return;
    TColorStops& stops = Rec().SeaStops;
    ApplyColorBarEdit(stops, CountColorStops(stops), i, LimitEditValue(edit->text().toStdString()));
    SyncDrawingRecord();
    UpdateSeaColorBar();
}

// The visible box itself is left out of the list; otherwise, once unticked, it could not be ticked
// again.
void TKartentypFenster::UpdateLakeControls()
{
    const bool on = SeenCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{LakeColorLabel, LakeColorPickCombo, LakesSeaColorButton,
                                                       SeenAntiBox, LakeNumberLabel, SeenDichteBox})
        w->setEnabled(on);
}

void TKartentypFenster::UpdateRiverControls()
{
    const bool on = FlussCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RiverColorLabel, RiverColorPickCombo, RiversSeaColorButton,
                                                       FlussAntiBox, RiverNumberLabel, FlussDichteBox,
                                                       RiverWidthLabel, FlussBreiteBox, FlussZunahmeBox})
        w->setEnabled(on);
}

void TKartentypFenster::LakesSeaColorButtonClick()
{
    Rec().LakesColor = SeaSurfaceColor(Rec());
    SyncDrawingRecord();
    // The combo has to follow the record, or StoreControls would put the combo's old colour back
    // on OK.
    LakeColorPickCombo->SetSelectedColor(ToQ(Rec().LakesColor));
}

// The colour comes from the record, so a sea source or sea colour changed earlier in this dialog
// already counts.
void TKartentypFenster::RiversSeaColorButtonClick()
{
    Rec().RiversColor = SeaSurfaceColor(Rec());
    SyncDrawingRecord();
    RiverColorPickCombo->SetSelectedColor(ToQ(Rec().RiversColor));
}

void TKartentypFenster::SaveButtonClick()
{
    const QString file =
        ChooseStyleFile(this, true, "steSaveMapType", "steFileFilterMapSettings", "OSE", MapTypeTemplatesFolder);
    if (file.isEmpty())
        return;
    StoreControls();  // the file holds what the dialog shows
    // On failure the reason from the writer is shown, or the file name when it gave none, and the
    // remembered folder stays as it was.
    if (!MapTemplateServices().SaveMapType(file.toStdString(), MapTypeSettings())) {
        const std::string& why = LastMapDocumentError();
        ShowErrorMessage("steErrorDuringFileSaving", why.empty() ? file.toStdString() : why);
        return;
    }
    MapTypeTemplatesFolder = FolderOf(file);
}

void TKartentypFenster::LoadButtonClick()
{
    const QString file =
        ChooseStyleFile(this, false, "steLoadMapType", "steFileFilterMapSettings", "OSE", MapTypeTemplatesFolder);
    if (file.isEmpty())
        return;
    // Reads into a record of its own, so the settings change only after a successful read.
    // DoneMapSettings follows on both outcomes, as the partner of InitMapSettings.
    TMapSettingsHolder loaded;
    InitMapSettings(loaded);
    // A file that cannot be read changes nothing.
    if (MapTemplateServices().LoadSettings(file.toStdString(), loaded)) {
        CopyMapType(MapTypeSettings(), loaded, true);
        SyncDrawingRecord();
    }
    DoneMapSettings(loaded);
    MapTypeTemplatesFolder = FolderOf(file);
    // The controls must take over the loaded values, or StoreControls would write the earlier ones
    // over them on OK.
    LoadControls();
}

// Looks for the focused control within the first three pages: focus in the sea page's source list
// matches at i = 1 and gives 240. No focus, a later page or a button of the dialog itself gives
// 60.
int32_t TKartentypFenster::FocusedHelpContext() const
{
    const QWidget* focus = focusWidget();
    for (int i = 0; i < 3 && focus; ++i) {
        const QWidget* page = PageControl->widget(i);
        if (page == focus || page->isAncestorOf(focus))
            return PageHelpContexts[i];
    }
    return MapTypeHelpContext;
}

void TKartentypFenster::FormHelp() { ShowHelpContext(FocusedHelpContext()); }

// Makes the dialog at the first request, without a parent, and returns the same one until it is
// freed; the next request then makes a new one.
TKartentypFenster& KartentypFenster()
{
    auto& form = TheForm();
    if (!form)
        form = std::make_unique<TKartentypFenster>();
    return *form;
}

// Lets the dialog be destroyed while QApplication still exists, as Qt requires of widgets; left to
// the static holder, it would go only at program exit. References obtained earlier are invalid
// afterwards.
void FreeKartentypFenster() { TheForm().reset(); }
