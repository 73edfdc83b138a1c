/*
 * Builds the four map type pages with fixed pixel layouts and moves values between their controls
 * and the settings record that MapTypeSettings() yields. Captions are set as translation keys, not
 * as finished text. LoadFromSettings fills the controls and then calls the enabling methods
 * itself, because the check box handlers hang on clicked, which setChecked does not emit.
 * StoreToSettings reads the controls back into the record. Symbol and label styles take another
 * path: a button opens a style dialog on the record itself, and the preview is then repainted from
 * the record. Methods look the record up anew, so no frame holds a reference across calls.
 */
#include "editor/MapTypeFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>
#include <memory>

#include "ui/StyleDialogParts.h"
#include "ui/SymbolStyleDialog.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/Canvas.h"
#include "core/graphics/SymbolRender.h"
#include "core/graphics/TextArtRender.h"
#include "core/mapdraw/TownRules.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"
#include "editor/PlacedControls.h"
#include "editor/WindowManagement.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/BusyCursor.h"
#include "platform/widgets/ColorPickCombo.h"

namespace {

QString Tr(const char* key) { return QString::fromStdString(Translate(key)); }

QColor ToQ(const TRGBRec& c) { return ToQColor(RGBRecToColor(c)); }
TRGBRec FromQ(const QColor& c) { return ColorToRGBRec(FromQColor(c)); }
// Loading tests these bytes with != 0, so a nonzero value other than 1 loads as ticked and is
// stored back as 1.
uint8_t Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// The 17 population classes of the town class lists, largest first.
const char* const PopulationClassTexts[] = {
    "> 10 000 000", "> 5 000 000", "> 3 000 000", "> 2 000 000", "> 1 000 000", "> 500 000",
    "> 250 000",    "> 100 000",   "> 50 000",    "> 25 000",    "> 10 000",    "> 5 000",
    "> 2 000",      "> 1 000",     "> 500",       "> 100",       "> 0"};
// The same 17 steps as above without the "> ". In LimitComboBox they follow the automatic entry,
// so "10 000 000" is item 1 and "0" is item 17.
const char* const LimitTexts[] = {"10 000 000", "5 000 000", "3 000 000", "2 000 000", "1 000 000", "500 000",
                                  "250 000",    "100 000",   "50 000",    "25 000",    "10 000",    "5 000",
                                  "2 000",      "1 000",     "500",       "100",       "0"};

// Text made here is put into LimitComboBox and later parsed by removing blanks, so the separator
// that GroupThousands inserts has to be an ordinary blank; with another one the parse would yield
// 0.
QString Grouped(int64_t value)
{
    std::string text = std::to_string(value);
    GroupThousands(text);
    return QString::fromStdString(text);
}

// Returns a reference to the static pointer itself, so SetMapTypeSettings can assign through it.
// While it is null, MapTypeSettings falls back to the current map.
TMapSettingsHolder*& SettingsOverride()
{
    static TMapSettingsHolder* settings = nullptr;
    return settings;
}

// Items are added in level order, so the item index equals the density level 0..4; loading and
// storing the graticule density rely on that. The list is cleared first because it is refilled on
// each load.
void FillDensityList(QComboBox* box)
{
    box->clear();
    for (int32_t level = 0; level <= 4; ++level) {
        std::string name;
        DensityLevelName(level, name);
        box->addItem(QString::fromStdString(name));
    }
}

} // namespace

// The table is built on first use and returned by reference, so a function assigned to one of its
// members stays in force for later button clicks until it is replaced again.
TStyleDialogCalls& MapTypeStyleDialogs()
{
    static TStyleDialogCalls calls{
        // A dialog for each use, so none outlives the application.
        [](TSymbolArtRef style, bool all) {
            TSymbolAuswahlDialog dialog(QApplication::activeWindow());
            // Has to run before Execute, which shows the dialog, so that the texts are in place by
            // then.
            LocalizeForm(&dialog);
            return dialog.Execute(style, all);
        },
        [](TTextArtRec& style, bool all) {
            TTextAuswahlDialog dialog(QApplication::activeWindow());
            LocalizeForm(&dialog);
            return dialog.Execute(style, all);
        },
    };
    return calls;
}

// Asks for the override on each call, so switching the map or the override takes effect at the
// next load, store or click without telling the frames.
TMapSettingsHolder& MapTypeSettings()
{
    return SettingsOverride() ? *SettingsOverride() : CurrentMapSettings();
}

// Stores the bare pointer and takes no ownership: the holder must live until another one, or
// nullptr for the current map, is set.
void SetMapTypeSettings(TMapSettingsHolder* settings) { SettingsOverride() = settings; }

// ---------------------------------------------------------------- towns

TKartenTypCityFrame::TKartenTypCityFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("KartenTypCityFrame");
    setFixedSize(580, 300);

    VisibilityGroupBox = PlacedGroup(this, "VisibilityGroupBox", "steVisibility", {0, 0, 232, 170});
    VisibleBox = PlacedCheck(VisibilityGroupBox, "VisibleBox", "steVisible", {10, 22, 210, 20});
    LowerLimitLabel = PlacedLabel(VisibilityGroupBox, "steLowerLimit_dp_Inhabitants", {10, 48, 210, 18});
    LimitComboBox = new QComboBox(VisibilityGroupBox);
    LimitComboBox->setObjectName("LimitComboBox");
    LimitComboBox->setEditable(true);
    // Typed limits stay in the edit field; pressing Enter does not add them to the list, so item 0
    // remains the automatic entry and the fixed limits keep their places.
    LimitComboBox->setInsertPolicy(QComboBox::NoInsert);
    LimitComboBox->setGeometry(10, 68, 210, 24);
    // Must be the first item: AutomaticSelected compares with item 0, and LoadFromSettings
    // replaces this key with its translation.
    LimitComboBox->addItem("steCalcAutomatic");
    for (const char* text : LimitTexts)
        LimitComboBox->addItem(text);
    DensityLabel = PlacedLabel(VisibilityGroupBox, "steDensity_dp", {10, 98, 210, 18});
    MinLabel = PlacedLabel(VisibilityGroupBox, "steMin_p", {10, 118, 34, 20});
    TrackBar = new QSlider(Qt::Horizontal, VisibilityGroupBox);
    TrackBar->setObjectName("TrackBar");
    // 24 steps; UpdateLimitLabel divides the position by 24, so 0 gives a density of 0.0, 12 gives
    // 0.5 and 24 gives 1.0.
    TrackBar->setRange(0, 24);
    TrackBar->setGeometry(46, 118, 136, 22);
    MaxLabel = PlacedLabel(VisibilityGroupBox, "steMax_p", {186, 118, 34, 20});
    LimitLabel = new QLabel("(1 000 000)", VisibilityGroupBox);
    LimitLabel->setObjectName("LimitLabel");
    LimitLabel->setAlignment(Qt::AlignCenter);
    LimitLabel->setGeometry(10, 142, 210, 18);

    MiscGroupBox = PlacedGroup(this, "MiscGroupBox", "steMiscSettings", {0, 176, 232, 120});
    NativeCheckBox = PlacedCheck(MiscGroupBox, "NativeCheckBox", "steNativeNames", {10, 22, 214, 20});
    AggloCheckBox = PlacedCheck(MiscGroupBox, "AggloCheckBox", "steAgglomeration", {10, 44, 214, 20});
    CapitalUnderlineCheckBox = PlacedCheck(MiscGroupBox, "CapitalUnderlineCheckBox", "steCapitalsUnderlined", {10, 66, 214, 20});
    CapitalVisibleCheckBox = PlacedCheck(MiscGroupBox, "CapitalVisibleCheckBox", "steCapitalsAlwaysVisible", {10, 88, 214, 20});

    SymbolGroupBox = PlacedGroup(this, "SymbolGroupBox", "steSymbolsLabeling", {240, 0, 337, 296});
    HeaderControl = new QWidget(SymbolGroupBox);
    HeaderControl->setObjectName("HeaderControl");
    HeaderControl->setGeometry(8, 22, 329, 20);
    int x = 0;
    struct THeaderSection {
        const char* Key;
        int Width;
    };
    // The widths add up to the 329 pixels of HeaderControl (108 + 78 + 143), which puts the
    // sections at x = 0, 108 and 186. Change one width and the others or the header's width must
    // follow.
    static constexpr THeaderSection sections[] = {{"steInhabitants", 108}, {"steSymbol", 78}, {"steLabeling", 143}};
    for (const THeaderSection& h : sections) {
        const char* key = h.Key;
        const int width = h.Width;
        auto* section = new QLabel(key, HeaderControl);
        section->setFrameShape(QFrame::StyledPanel);
        section->setAlignment(Qt::AlignCenter);
        section->setGeometry(x, 0, width, 20);
        x += width;
    }
    HeaderControl->setEnabled(false);
    PaintBox = new TStylePreviewBox(SymbolGroupBox, 321, 194);
    PaintBox->setObjectName("PaintBox");
    PaintBox->move(8, 46);
    // Start selections for the six rows, as indexes into PopulationClassTexts: 1 is "> 5 000 000",
    // 12 is "> 2 000". LoadFromSettings replaces them with the record's classes.
    static const int designSelections[6] = {1, 4, 6, 8, 10, 12};
    for (int k = 0; k < 6; ++k) {
        // Rows are 31 pixels apart and start 8 below the top of PaintBox at y = 46, so they begin
        // at 54, 85 and so on to 209. The last one ends at 233, inside the box, which reaches down
        // to 240.
        const int y = 46 + 8 + k * 31;
        auto* combo = new QComboBox(SymbolGroupBox);
        // Object names count from 1 while the arrays count from 0. The click handlers below also
        // take the number from 1, as TownSymbol does.
        combo->setObjectName(QString("ComboBox%1").arg(k + 1));
        for (const char* text : PopulationClassTexts)
            combo->addItem(text);
        combo->setCurrentIndex(designSelections[k]);
        combo->setGeometry(10, y, 100, 24);
        ClassComboBoxes[size_t(k)] = combo;
        auto* symbol = new QPushButton("...", SymbolGroupBox);
        symbol->setObjectName(QString("SymbolButton%1").arg(k + 1));
        symbol->setToolTip("steChooseSymbol");
        // Without this a push button in a dialog can become the default button and react to the
        // Enter key meant for OK.
        symbol->setAutoDefault(false);
        symbol->setGeometry(164, y, 24, 24);
        SymbolButtons[size_t(k)] = symbol;
        auto* label = new QPushButton("...", SymbolGroupBox);
        label->setObjectName(QString("LabelButton%1").arg(k + 1));
        label->setToolTip("steChooseTextType");
        label->setAutoDefault(false);
        label->setGeometry(304, y, 24, 24);
        LabelButtons[size_t(k)] = label;
        // k is captured by value; a reference to the loop variable would dangle once the
        // constructor has returned.
        connect(symbol, &QPushButton::clicked, this, [this, k] { SymbolButtonClick(k + 1); });
        connect(label, &QPushButton::clicked, this, [this, k] { LabelButtonClick(k + 1); });
    }

    connect(VisibleBox, &QCheckBox::clicked, this, &TKartenTypCityFrame::VisibleBoxClick);
    connect(LimitComboBox, &QComboBox::currentTextChanged, this, &TKartenTypCityFrame::LimitComboBoxChange);
    // valueChanged is also emitted by setValue, not just by dragging, which is why
    // LoadFromSettings blocks the slider's signals.
    connect(TrackBar, &QSlider::valueChanged, this, &TKartenTypCityFrame::TrackBarChange);
    // Focus may be lost by the combo box or by the line edit inside it, so both are watched.
    LimitComboBox->installEventFilter(this);
    if (LimitComboBox->lineEdit())
        LimitComboBox->lineEdit()->installEventFilter(this);
}

bool TKartenTypCityFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A limit is tidied when the field is left, not while it is typed, since regrouping the digits
    // at each key would disturb the typing. The event is then passed on to the base class and not
    // consumed.
    if (event->type() == QEvent::FocusOut && (watched == LimitComboBox || watched == LimitComboBox->lineEdit()))
        LimitComboBoxExit();
    return QFrame::eventFilter(watched, event);
}

bool TKartenTypCityFrame::AutomaticSelected() const
{
    // Compares the text and not currentIndex, because text being typed does not move currentIndex:
    // it could still be 0 while the field already holds a number.
    return LimitComboBox->currentText() == LimitComboBox->itemText(0);
}

// "250 000" becomes "250000" and gives 250000. A number beyond the int32_t range, such as "3 000
// 000 000", fails the conversion and gives 0 like any other unreadable text.
int32_t TKartenTypCityFrame::ParsePopulation(const QString& text)
{
    QString packed = text;
    packed.remove(' ');
    bool ok = false;
    const int32_t value = packed.toInt(&ok);
    return ok ? value : 0;
}

void TKartenTypCityFrame::LoadFromSettings()
{
    const TMapSettingsRec& s = MapTypeSettings().Rec;
    // Comes before the limit is set, because AutomaticSelected compares the shown text with this
    // item; both must be in the same language.
    LimitComboBox->setItemText(0, Tr("steCalcAutomatic"));
    VisibleBox->setChecked(s.TownsVisible != 0);
    // -1 in the record stands for the automatic limit; StoreToSettings writes the same value back.
    if (s.TownLimit == -1) {
        LimitComboBox->setCurrentIndex(0);
    } else {
        // Drops the list selection first, so that a limit missing from the list, such as 7500,
        // stands as free text and is not tied to an item.
        LimitComboBox->setCurrentIndex(-1);
        LimitComboBox->setEditText(Grouped(s.TownLimit));
    }
    // Setting the limit above has already run LimitComboBoxChange with the old slider position.
    // The slider is set silently, and the update calls at the end bring label and enabling in line
    // with the loaded values.
    TrackBar->blockSignals(true);
    TrackBar->setValue(s.TownDensity);
    TrackBar->blockSignals(false);
    NativeCheckBox->setChecked(s.TownNativeNames != 0);
    AggloCheckBox->setChecked(s.TownAgglomerations != 0);
    CapitalUnderlineCheckBox->setChecked(s.CapitalsUnderlined != 0);
    CapitalVisibleCheckBox->setChecked(s.CapitalsAlwaysVisible != 0);
    for (int k = 0; k < 6; ++k) {
        const int32_t index = s.TownClasses[k].PopulationClass;
        // A class outside 0..16 has no entry in PopulationClassTexts and is shown as an empty
        // selection.
        ClassComboBoxes[size_t(k)]->setCurrentIndex(index >= 0 && index < 17 ? index : -1);
    }
    UpdateLimitLabel();
    UpdateEnabled();
    PaintBoxPaint();
}

void TKartenTypCityFrame::StoreToSettings()
{
    TMapSettingsRec& s = MapTypeSettings().Rec;
    s.TownsVisible = Flag(VisibleBox);
    // The automatic entry must be tested first: its text is no number and would otherwise be
    // parsed to 0, a real limit, instead of -1.
    s.TownLimit = AutomaticSelected() ? -1 : ParsePopulation(LimitComboBox->currentText());
    s.TownDensity = TrackBar->value();
    s.TownNativeNames = Flag(NativeCheckBox);
    s.TownAgglomerations = Flag(AggloCheckBox);
    s.CapitalsUnderlined = Flag(CapitalUnderlineCheckBox);
    s.CapitalsAlwaysVisible = Flag(CapitalVisibleCheckBox);
    for (int k = 0; k < 6; ++k)
        s.TownClasses[k].PopulationClass = ClassComboBoxes[size_t(k)]->currentIndex();
}

void TKartenTypCityFrame::UpdateLimitLabel()
{
    // Combines the slider's present position with the record as last stored. Changes to other
    // controls of the page therefore do not affect the number shown until they have been stored.
    const int32_t limit = AutoTownPopulationLimit(MapTypeSettings().Rec, TrackBar->value() / 24.0);
    LimitLabel->setText("(" + Grouped(limit) + ")");
}

// The order matters. The whole frame is switched by VisibleBox first; VisibleBox itself is then
// enabled again, or towns once hidden could not be switched back on; last come the controls that
// depend on the automatic limit as well, which the general switch may have enabled wrongly.
void TKartenTypCityFrame::UpdateEnabled()
{
    EnableFrameControls(this, VisibleBox->isChecked());
    VisibleBox->setEnabled(true);
    UpdateAutomaticControls();
}

void TKartenTypCityFrame::UpdateAutomaticControls()
{
    UpdateLimitLabel();
    // The density slider feeds the automatic limit, so it is usable when towns are visible and the
    // automatic entry is chosen. With a fixed limit the calculated number is hidden too.
    const bool automatic = VisibleBox->isChecked() && AutomaticSelected();
    for (QWidget* w : std::initializer_list<QWidget*>{TrackBar, DensityLabel, MinLabel, MaxLabel})
        w->setEnabled(automatic);
    LimitLabel->setVisible(automatic);
}

void TKartenTypCityFrame::VisibleBoxClick() { UpdateEnabled(); }
void TKartenTypCityFrame::LimitComboBoxChange() { UpdateAutomaticControls(); }
void TKartenTypCityFrame::TrackBarChange() { UpdateLimitLabel(); }

// Regroups a typed number on leaving the field: "2500000" is read as 2500000 and shown grouped.
// Text that is no int32_t falls back to the automatic entry. Both ways change the text, which runs
// LimitComboBoxChange and so updates the dependent controls.
void TKartenTypCityFrame::LimitComboBoxExit()
{
    // The automatic entry is no number but is valid and stays as it is.
    if (AutomaticSelected())
        return;
    QString packed = LimitComboBox->currentText();
    packed.remove(' ');
    bool ok = false;
    const int32_t value = packed.toInt(&ok);
    if (ok)
        LimitComboBox->setEditText(Grouped(value));
    else
        LimitComboBox->setCurrentIndex(0);
}

void TKartenTypCityFrame::SymbolButtonClick(int k)
{
    TMapSettingsHolder& settings = MapTypeSettings();
    const int result = MapTypeStyleDialogs().EditSymbol(settings.TownSymbol(k), true);
    // 10 means that the style is to be used for all towns. Other results need no work here, as the
    // dialog worked on the record's own symbol.
    if (result == 10) {
        for (int j = 1; j <= TownClassCount; ++j) {
            if (j == k)
                continue;
            TSymbolArtRef other = settings.TownSymbol(j);
            // Each class keeps its own symbol size, so that larger towns can still be told from
            // smaller ones. The size is read before the assignment overwrites it and put back
            // afterwards.
            const int32_t size = other.Rec.Size;
            AssignSymbolArt(other, settings.TownSymbol(k));
            other.Rec.Size = size;
        }
    }
    PaintBoxPaint();
}

// k counts from 1 as for the symbols, but TownClasses is an array from 0, hence k - 1 throughout.
void TKartenTypCityFrame::LabelButtonClick(int k)
{
    TMapSettingsRec& s = MapTypeSettings().Rec;
    const int result = MapTypeStyleDialogs().EditText(s.TownClasses[k - 1].LabelStyle, true);
    if (result == 10) {
        for (int j = 0; j < TownClassCount; ++j) {
            if (j == k - 1)
                continue;
            TTextArtRec& other = s.TownClasses[j].LabelStyle;
            // Sample text and font size belong to the single class; the rest of the style is taken
            // over from the edited one. Both are saved before the whole record is assigned.
            const auto text = other.Text;
            const auto size = other.Font.Size;
            other = s.TownClasses[k - 1].LabelStyle;
            other.Text = text;
            other.Font.Size = size;
        }
    }
    PaintBoxPaint();
}

// Draws the six symbols and labels into the gaps between the row controls. The positions come from
// the controls' geometry, so moving a row in the constructor moves its samples along.
void TKartenTypCityFrame::PaintBoxPaint()
{
    platform::ShowBusyCursor();
    const TMapSettingsHolder& settings = MapTypeSettings();
    PaintBox->Paint(true, [&](TCanvas& canvas, int32_t, int32_t) {
        // The controls and PaintBox share SymbolGroupBox as parent, so subtracting the box's
        // position turns control coordinates into canvas coordinates.
        const QPoint origin = PaintBox->pos();
        for (int k = 0; k < 6; ++k) {
            const QRect list = ClassComboBoxes[size_t(k)]->geometry();
            const QRect symbol = SymbolButtons[size_t(k)]->geometry();
            const QRect label = LabelButtons[size_t(k)]->geometry();
            // For the first row the button spans y = 54..77 with its centre at 65; less the
            // origin's 46 this gives 19.
            const int32_t y = symbol.center().y() - origin.y();
            // Centres the symbol between list and button: right() is the last pixel inside, hence
            // the + 1. With the list ending at 110 and the button starting at 164, the middle is
            // 137, or 129 on the canvas.
            DrawSymbolArtCentered(canvas, settings.TownSymbol(k + 1), (list.right() + 1 + symbol.left()) / 2 - origin.x(),
                                  y);
            // The same for the label between the two buttons: (188 + 304) / 2 = 246, less 8 gives
            // 238.
            DrawTextArtCentered(canvas, settings.Rec.TownClasses[k].LabelStyle,
                                (symbol.right() + 1 + label.left()) / 2 - origin.x(), y);
        }
    });
    platform::ShowDefaultCursor();
}

// ---------------------------------------------------------------- borders

TKartenTypBorderFrame::TKartenTypBorderFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("KartentypBordersFrame");
    setFixedSize(580, 300);
    StatesGroupBox = PlacedGroup(this, "StatesGroupBox", "steStateBorders", {0, 0, 280, 120});
    StatesVisibleCheckBox = PlacedCheck(StatesGroupBox, "StatesVisibleCheckBox", "steVisible", {10, 22, 260, 20});
    StatesColorLabel = PlacedLabel(StatesGroupBox, "steColor_dp", {10, 52, 110, 20});
    StatesColorPickCombo = PlacedColour(StatesGroupBox, "StatesColorPickCombo", {124, 50, 146, 24});
    StatesWidthLabel = PlacedLabel(StatesGroupBox, "steWidthInPixel_dp", {10, 84, 110, 20});
    StatesSpinEdit = new QSpinBox(StatesGroupBox);
    StatesSpinEdit->setObjectName("StatesSpinEdit");
    // The spin box clamps what is loaded: a width of 0 in the record is shown as 1 and stored as
    // 1.
    StatesSpinEdit->setRange(1, 99);
    StatesSpinEdit->setValue(1);
    StatesSpinEdit->setGeometry(124, 82, 60, 24);

    InternalGroupBox = PlacedGroup(this, "InternalGroupBox", "steInternalBorders", {290, 0, 280, 120});
    InternalVisibleCheckBox = PlacedCheck(InternalGroupBox, "InternalVisibleCheckBox", "steVisible", {10, 22, 260, 20});
    InternalColorLabel = PlacedLabel(InternalGroupBox, "steColor_dp", {10, 52, 110, 20});
    InternalColorPickCombo = PlacedColour(InternalGroupBox, "InternalColorPickCombo", {124, 50, 146, 24});
    InternalWidthLabel = PlacedLabel(InternalGroupBox, "steWidthInPixel_dp", {10, 84, 110, 20});
    InternalSpinEdit = new QSpinBox(InternalGroupBox);
    InternalSpinEdit->setObjectName("InternalSpinEdit");
    InternalSpinEdit->setRange(1, 99);
    InternalSpinEdit->setGeometry(124, 82, 60, 24);
    // The group for internal borders is not shown, yet its controls are still loaded and stored,
    // so the record's internal border values pass through the page.
    InternalGroupBox->setVisible(false);

    AntiBox = PlacedCheck(this, "AntiBox", "steSmoothEdges", {10, 130, 270, 20});
    OzeanCheckBox = PlacedCheck(this, "OzeanCheckBox", "steBorderOnOceanVisible", {10, 154, 270, 20});
    OpacityLabel = PlacedLabel(this, "steOpacity_dp", {10, 184, 110, 20});
    OpacityBMSpinEdit = PercentSpin(this, "OpacityBMSpinEdit");
    OpacityBMSpinEdit->GuageBeginColor = Qt::white;
    OpacityBMSpinEdit->GuageEndColor = Qt::black;
    OpacityBMSpinEdit->SetTrackBarWidth(100);
    OpacityBMSpinEdit->setGeometry(124, 182, 90, 26);

    connect(StatesVisibleCheckBox, &QCheckBox::clicked, this, &TKartenTypBorderFrame::UpdateEnabled);
    connect(InternalVisibleCheckBox, &QCheckBox::clicked, this, &TKartenTypBorderFrame::UpdateEnabled);
}

void TKartenTypBorderFrame::LoadFromSettings()
{
    const TMapSettingsRec& s = MapTypeSettings().Rec;
    StatesVisibleCheckBox->setChecked(s.StateBordersVisible != 0);
    StatesColorPickCombo->SetSelectedColor(ToQ(s.StateBorderColor));
    StatesSpinEdit->setValue(s.StateBorderWidth);
    AntiBox->setChecked(s.BordersSmooth != 0);
    OzeanCheckBox->setChecked(s.BordersOnOcean != 0);
    OpacityBMSpinEdit->Loading = true;
    OpacityBMSpinEdit->SetValue(s.BorderOpacity);
    OpacityBMSpinEdit->Loading = false;
    InternalVisibleCheckBox->setChecked(s.InternalBordersVisible != 0);
    InternalColorPickCombo->SetSelectedColor(ToQ(s.InternalBorderColor));
    InternalSpinEdit->setValue(s.InternalBorderWidth);
    // Needed here because setChecked above emits no clicked signal and the handlers have not run.
    UpdateEnabled();
}

void TKartenTypBorderFrame::StoreToSettings()
{
    TMapSettingsRec& s = MapTypeSettings().Rec;
    s.StateBordersVisible = Flag(StatesVisibleCheckBox);
    s.StateBorderColor = FromQ(StatesColorPickCombo->SelectedColor());
    s.StateBorderWidth = StatesSpinEdit->value();
    s.BordersSmooth = Flag(AntiBox);
    s.BordersOnOcean = Flag(OzeanCheckBox);
    // The spin edit's value is rounded to a whole number for the record.
    s.BorderOpacity = checked::Round(OpacityBMSpinEdit->Value());
    s.InternalBordersVisible = Flag(InternalVisibleCheckBox);
    s.InternalBorderColor = FromQ(InternalColorPickCombo->SelectedColor());
    s.InternalBorderWidth = InternalSpinEdit->value();
}

void TKartenTypBorderFrame::UpdateEnabled()
{
    const bool states = StatesVisibleCheckBox->isChecked();
    const bool internal = InternalVisibleCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{StatesWidthLabel, StatesSpinEdit, StatesColorLabel,
                                                       StatesColorPickCombo, OpacityLabel, AntiBox, OzeanCheckBox})
        w->setEnabled(states);
    // One opacity serves both kinds of border, so the field is usable as soon as either is
    // visible.
    OpacityBMSpinEdit->setEnabled(states || internal);
    for (QWidget* w : std::initializer_list<QWidget*>{InternalWidthLabel, InternalSpinEdit, InternalColorLabel,
                                                       InternalColorPickCombo})
        w->setEnabled(internal);
}

// ---------------------------------------------------------------- graticule

TKartentypGridFrame::TKartentypGridFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("KartentypGridFrame");
    setFixedSize(580, 300);
    LinesGroupBox = PlacedGroup(this, "LinesGroupBox", "steLines", {0, 0, 280, 150});
    GradnetzCheckbox = PlacedCheck(LinesGroupBox, "GradnetzCheckbox", "steVisible", {10, 22, 260, 20});
    GradnetzAntiBox = PlacedCheck(LinesGroupBox, "GradnetzAntiBox", "steSmoothEdges", {10, 46, 260, 20});
    ColorLabel = PlacedLabel(LinesGroupBox, "steColor_dp", {10, 78, 100, 20});
    ColorPickCombo = PlacedColour(LinesGroupBox, "ColorPickCombo", {114, 76, 156, 24});
    DensityLabel = PlacedLabel(LinesGroupBox, "steDensity_dp", {10, 110, 100, 20});
    GradnetzDichteBox = new QComboBox(LinesGroupBox);
    GradnetzDichteBox->setObjectName("GradnetzDichteBox");
    GradnetzDichteBox->setGeometry(114, 108, 156, 24);

    LabelingGroupBox = PlacedGroup(this, "LabelingGroupBox", "steLabeling", {290, 0, 285, 190});
    GradTextCheckBox = PlacedCheck(LabelingGroupBox, "GradTextCheckBox", "steVisible", {10, 22, 130, 20});
    TypeFaceButton = new QPushButton("steChoose&TextType", LabelingGroupBox);
    TypeFaceButton->setObjectName("TypeFaceButton");
    TypeFaceButton->setAutoDefault(false);
    TypeFaceButton->setGeometry(140, 20, 135, 25);
    PreviewLabel = PlacedLabel(LabelingGroupBox, "stePreview_dp", {10, 54, 200, 18});
    PaintBox = new TStylePreviewBox(LabelingGroupBox, 265, 89);
    PaintBox->setObjectName("PaintBox");
    PaintBox->move(10, 74);

    connect(GradnetzCheckbox, &QCheckBox::clicked, this, &TKartentypGridFrame::GradnetzCheckboxClick);
    connect(GradTextCheckBox, &QCheckBox::clicked, this, &TKartentypGridFrame::GradTextCheckBoxClick);
    connect(TypeFaceButton, &QPushButton::clicked, this, &TKartentypGridFrame::TypeFaceButtonClick);
}

void TKartentypGridFrame::LoadFromSettings()
{
    // Not const, unlike in the other frames: the sample text below is written into the record.
    TMapSettingsRec& s = MapTypeSettings().Rec;
    GradnetzCheckbox->setChecked(s.GridVisible != 0);
    GradnetzAntiBox->setChecked(s.GridSmooth != 0);
    ColorPickCombo->SetSelectedColor(ToQ(s.GridColor));
    // The list must be filled before the index is set, since clearing it drops the selection.
    FillDensityList(GradnetzDichteBox);
    // Index and level are the same number; a level above 4 has no item and leaves the list without
    // a selection.
    GradnetzDichteBox->setCurrentIndex(s.GridDensity <= 4 ? s.GridDensity : -1);
    GradTextCheckBox->setChecked(s.GridLabelsVisible != 0);
    // The preview shows a sample label in the graticule's style.
    s.GridLabelStyle.Text.set("55\u00b0 " + Translate("steNord"));
    UpdateEnabled();
    PaintBoxPaint();
}

// The label style is missing here because TypeFaceButtonClick has already changed it in the
// record.
void TKartentypGridFrame::StoreToSettings()
{
    TMapSettingsRec& s = MapTypeSettings().Rec;
    s.GridVisible = Flag(GradnetzCheckbox);
    s.GridSmooth = Flag(GradnetzAntiBox);
    s.GridDensity = ToDensityLevel(GradnetzDichteBox->currentIndex());
    s.GridColor = FromQ(ColorPickCombo->SelectedColor());
    s.GridLabelsVisible = Flag(GradTextCheckBox);
}

void TKartentypGridFrame::UpdateEnabled()
{
    EnableFrameControls(this, GradnetzCheckbox->isChecked());
    // Enabled again after the general switch, otherwise a hidden graticule could not be made
    // visible.
    GradnetzCheckbox->setEnabled(true);
}

// Labels are not kept without lines: hiding the graticule unticks its labels too. Showing it again
// does not bring them back. setChecked emits no clicked, so the two handlers do not call each
// other.
void TKartentypGridFrame::GradnetzCheckboxClick()
{
    if (!GradnetzCheckbox->isChecked())
        GradTextCheckBox->setChecked(false);
    UpdateEnabled();
}

// The same rule from the other side: ticking the labels ticks the graticule, and the controls must
// then be enabled to match.
void TKartentypGridFrame::GradTextCheckBoxClick()
{
    if (GradTextCheckBox->isChecked() && !GradnetzCheckbox->isChecked()) {
        GradnetzCheckbox->setChecked(true);
        UpdateEnabled();
    }
}

void TKartentypGridFrame::TypeFaceButtonClick()
{
    // There is a single label style, so the button for all is not offered. The result is ignored
    // because the preview is repainted from the record in either case.
    MapTypeStyleDialogs().EditText(MapTypeSettings().Rec.GridLabelStyle, false);
    PaintBoxPaint();
}

void TKartentypGridFrame::PaintBoxPaint()
{
    const TTextArtRec& style = MapTypeSettings().Rec.GridLabelStyle;
    PaintBox->Paint(true, [&](TCanvas& canvas, int32_t x, int32_t y) { DrawTextArtCentered(canvas, style, x, y); });
}

// ---------------------------------------------------------------- background

TKartentypBackgroundFrame::TKartentypBackgroundFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("KartentypBackgroundFrame");
    setFixedSize(580, 300);
    BackgroundGroupBox = PlacedGroup(this, "BackgroundGroupBox", "steBackground", {0, 0, 280, 90});
    TransparentCheckBox = PlacedCheck(BackgroundGroupBox, "TransparentCheckBox", "steTransparent", {10, 22, 260, 20});
    ColorLabel = PlacedLabel(BackgroundGroupBox, "steColor_dp", {10, 54, 100, 20});
    ColorPickCombo = PlacedColour(BackgroundGroupBox, "ColorPickCombo", {114, 52, 156, 24});
    connect(TransparentCheckBox, &QCheckBox::clicked, this, &TKartentypBackgroundFrame::TransparentCheckBoxClick);
}

void TKartentypBackgroundFrame::LoadFromSettings()
{
    const TMapSettingsRec& s = MapTypeSettings().Rec;
    TransparentCheckBox->setChecked(s.BackgroundTransparent != 0);
    ColorPickCombo->SetSelectedColor(ToQ(s.BackgroundColor));
    // Called directly, as setChecked does not emit clicked; the colour controls would otherwise
    // keep the state of the previous load.
    TransparentCheckBoxClick();
}

void TKartentypBackgroundFrame::StoreToSettings()
{
    TMapSettingsRec& s = MapTypeSettings().Rec;
    s.BackgroundTransparent = Flag(TransparentCheckBox);
    // The colour is stored even when the background is transparent, so it is still there when
    // transparency is switched off.
    s.BackgroundColor = FromQ(ColorPickCombo->SelectedColor());
}

void TKartentypBackgroundFrame::TransparentCheckBoxClick()
{
    const bool enabled = !TransparentCheckBox->isChecked();
    ColorPickCombo->setEnabled(enabled);
    ColorLabel->setEnabled(enabled);
}
