/*
 * Lets the user pick a town inside the current map extract and puts its symbol and label on the
 * map. A sorted name list is built once, on the first showing; a rebuild filters it by population
 * and extract into ListedTowns, whose order matches the rows of the combo box. Entries are town
 * numbers, negative where the row stands for the native name. Selecting a row fills the labels,
 * and the button hands the town to PlaceTown. The rebuild pumps events, so the Updating flag holds
 * off selection, Escape and deactivation handling meanwhile.
 */
#include "editor/CitySearch.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>

#include <algorithm>

#include "core/services/Help.h"
#include "core/geodata/GeoData.h"
#include "core/graphics/MapView.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/graphics/TextArtRender.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TownRules.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"
#include "editor/MainForm.h"
#include "editor/MainFormToolBar.h"

namespace {

// The position in this array is the combo box index, and LimitOfEntry reads the number out of the
// text, so the wording and the limit cannot drift apart.
constexpr const char* kLimitEntries[17] = {
    "> 10 000 000", "> 5 000 000", "> 3 000 000", "> 2 000 000", "> 1 000 000", "> 500 000",
    "> 250 000",    "> 100 000",   "> 50 000",    "> 25 000",    "> 10 000",    "> 5 000",
    "> 2 000",      "> 1 000",     "> 500",       "> 100",       "> 0"};

// A record whose Number is 0 counts as absent and is skipped.
bool Present(int32_t n) { return CityTable[n].Number != 0; }

std::string CityName(int32_t n)
{
    std::string name;
    GetCityName(n, name);
    return name;
}

std::string Folded(std::string text, bool keepGerman)
{
    FoldAccents(text, keepGerman);
    return text;
}

std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

} // namespace

// Joins the digits of the entry: index 7, "> 100 000", gives 100000. An index outside the array,
// such as -1 for no selection, gives 0.
int32_t TCitySearchForm::LimitOfEntry(int index)
{
    if (index < 0 || index >= 17)
        return 0;
    std::string digits;
    for (const char* c = kLimitEntries[index]; *c; ++c)
        if (*c >= '0' && *c <= '9')
            digits += *c;
    return digits.empty() ? 0 : std::stoi(digits);
}

TCitySearchForm::TCitySearchForm(TOrmelindMainForm& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::WindowStaysOnTopHint), main_(mainForm)
{
    setObjectName("CitySearchForm");
    setWindowTitle("steSearchCityInExtract");
    setProperty("helpContext", 100);
    // Paired with DoneMapSettings in the destructor.
    InitMapSettings(settings_);
    auto* grid = new QGridLayout(this);
    auto* limitLabel = new QLabel("steInhabitants_dp");
    limitLabel->setObjectName("InhabitantsLimitLabel");
    InhabitantsComboBox = new QComboBox;
    InhabitantsComboBox->setObjectName("InhabitantsComboBox");
    for (const char* entry : kLimitEntries)
        InhabitantsComboBox->addItem(entry);
    InhabitantsComboBox->setCurrentIndex(7);
    grid->addWidget(limitLabel, 0, 0);
    grid->addWidget(InhabitantsComboBox, 0, 1);

    // The listed towns are a model behind the combo box and its completer, so
    // that tens of thousands of names need no item widgets of their own.
    model_ = new QStringListModel(this);
    CityBox = new QComboBox;
    CityBox->setObjectName("CityBox");
    CityBox->setEditable(true);
    // Typed text must not add rows, because a row number is used directly as an index into
    // ListedTowns.
    CityBox->setInsertPolicy(QComboBox::NoInsert);
    CityBox->setMaxVisibleItems(12);
    CityBox->setModel(model_);
    auto* completer = new QCompleter(model_, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(12);
    CityBox->setCompleter(completer);
    CityBox->setMinimumWidth(320);
    grid->addWidget(CityBox, 1, 0, 1, 2);

    auto addRow = [&](int row, const char* caption, QLabel*& value) {
        auto* desc = new QLabel(caption);
        value = new QLabel;
        value->setFont(QFont("Arial"));
        grid->addWidget(desc, row, 0);
        grid->addWidget(value, row, 1);
    };
    addRow(2, "steName_dp", NameLabel);
    addRow(3, "steInhabitants_dp", InhabitantsLabel);
    addRow(4, "stePosition_dp", PositionLabel);
    NameLabel->setObjectName("NameLabel");
    InhabitantsLabel->setObjectName("InhabitantsLabel");
    PositionLabel->setObjectName("PositionLabel");
    ProgressLabel = new QLabel("steSetupList_dp");
    ProgressBar = new QProgressBar;
    ProgressBar->setRange(0, 100);
    grid->addWidget(ProgressLabel, 5, 0);
    grid->addWidget(ProgressBar, 5, 1);
    ProgressLabel->hide();
    ProgressBar->hide();
    CityButton = new QPushButton("ste&DrawCity");
    CityButton->setObjectName("CityButton");
    HelpButton = new QPushButton("ste&Help");
    grid->addWidget(CityButton, 6, 0);
    grid->addWidget(HelpButton, 6, 1);

    // The activated signal comes from user choices only, so setting the index in code starts no
    // rebuild.
    connect(InhabitantsComboBox, &QComboBox::activated, this, [this](int) { RebuildList(); });
    connect(CityBox, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!Updating)
            ShowSelectedTown();
    });
    // Turns the completed text back into a row. If several rows read the same, findText yields the
    // first of them.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        const int i = CityBox->findText(text);
        if (i >= 0)
            CityBox->setCurrentIndex(i);
    });
    connect(CityButton, &QPushButton::clicked, this, [this] { CityButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(100); });
}

TCitySearchForm::~TCitySearchForm() { DoneMapSettings(settings_); }

// Falls back to the ordinary name when the index is out of range or the record is empty, so
// callers detect a distinct native name by comparing the result with CityName.
std::string TCitySearchForm::NativeName(int32_t n)
{
    std::string name = CityName(n);
    const int32_t native = CityTable[n].NativeNameIndex;
    if (native >= 1 && native <= kNativeNameRecords) {
        const std::string own = NativeNameTable[native].NativeName.str();
        if (!own.empty())
            name = own;
    }
    return name;
}

// The name the row stands for comes first and the other follows in brackets. With the names Vienna
// and Wien and the country Austria, n gives "Vienna (Wien), Austria" and -n gives "Wien (Vienna),
// Austria".
std::string TCitySearchForm::DisplayName(int32_t v)
{
    const int32_t n = v < 0 ? -v : v;
    const std::string name = CityName(n);
    std::string text;
    if (v < 0) {
        text = NativeName(n);
        if (text != name)
            text += " (" + name + ")";
    } else {
        text = name;
        if (CityTable[n].NativeNameIndex > 0 && NativeName(n) != name)
            text += " (" + NativeName(n) + ")";
    }
    if (CityTable[n].CountryIndex > 0) {
        std::string country, country2;
        GetCityCountryName(n, country);
        GetCityCountryName2(n, country2);
        text += ", " + country;
        if (!country2.empty())
            text += ", " + country2;
    }
    return text;
}

// Works in two passes over the same pairs: the text first holds a lower-case folded sort key, then
// is replaced by the text to display. The sort has to run in between, since the display text
// carries brackets and countries.
void TCitySearchForm::BuildNameList()
{
    BeginBusy();
    NameList.clear();
    for (int32_t n = 1; n <= kCityRecords; ++n) {
        if (!Present(n))
            continue;
        NameList.emplace_back(n, Lower(Folded(CityName(n), false)));
        // A second entry is made only where the native name differs, so a town has one or two
        // entries. Pushing n before -n is what lets the stable sort keep that order for equal
        // keys.
        if (CityTable[n].NativeNameIndex > 0 && NativeName(n) != CityName(n))
            NameList.emplace_back(-n, Lower(Folded(NativeName(n), false)));
    }
    // Sorted once, by the folded names without regard to case; a town's own
    // name comes before an equal native name.
    std::stable_sort(NameList.begin(), NameList.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& [value, text] : NameList)
        text = Folded(DisplayName(value), Language == 1);
    EndBusy();
}

// Follows the map's agglomeration setting, unlike IsTownListed, which uses the agglomeration
// figure whenever it is above 0.
int32_t TCitySearchForm::TownPopulation(int32_t n)
{
    const TCityRec& town = CityTable[n];
    if (CurrentMapSettings().Rec.TownAgglomerations && town.AgglomerationPopulation > 0)
        return town.AgglomerationPopulation;
    return town.Population;
}

// The leading :: reaches the free function; without it the name would resolve to this one-argument
// member.
int32_t TCitySearchForm::TownClassOf(int32_t population) { return ::TownClassOf(CurrentMapSettings().Rec, population); }

bool TCitySearchForm::IsTownListed(int32_t n) const
{
    const TCityRec& town = CityTable[n];
    const int32_t population = town.AgglomerationPopulation > 0 ? town.AgglomerationPopulation : town.Population;
    if (population < PopulationLimit)
        return false;
    // The town is passed as a bounds record of zero size, so the overlap test serves as a point
    // test.
    const TGeoBoundsRec point{town.Longitude, town.Longitude, town.Latitude, town.Latitude};
    const TMapSettingsRec& s = settings_.Rec;
    if (!GeoBoundsOverlapWrapped(DrawnBounds(), point, s.Projection, s.RotationLon, s.RotationLat))
        return false;
    // Only the success of the conversion matters here; the pixel itself is dropped.
    int32_t x = 0, y = 0;
    return GeoToMapPixel(town.Longitude, town.Latitude, x, y);
}

void TCitySearchForm::ShowProgress(bool shown)
{
    ProgressLabel->setVisible(shown);
    ProgressBar->setVisible(shown);
    // Events are processed during a rebuild, so the controls are disabled to keep a click from
    // starting another one inside it.
    for (QWidget* w : {static_cast<QWidget*>(InhabitantsComboBox), static_cast<QWidget*>(CityBox),
                       static_cast<QWidget*>(CityButton), static_cast<QWidget*>(HelpButton)})
        w->setEnabled(!shown);
    QApplication::processEvents();
}

void TCitySearchForm::RebuildList()
{
    // Set before the first events are pumped and cleared last, so that no handler reads
    // ListedTowns while it and the combo box rows disagree.
    Updating = true;
    BeginBusy();
    ShowProgress(true);
    // IsTownListed reads this copy and the limit below, so both must be taken before the loop.
    // They also record what the list was built for, which NeedsRebuild compares later.
    AssignMapSettings(settings_, CurrentMapSettings());
    PopulationLimit = LimitOfEntry(InhabitantsComboBox->currentIndex());
    SelectedIndex = 0;
    ListedTowns.clear();
    ProgressBar->setValue(0);
    QStringList names;
    const size_t count = NameList.size();
    for (size_t i = 0; i < count; ++i) {
        const auto& [value, text] = NameList[i];
        if (!IsTownListed(value < 0 ? -value : value))
            continue;
        ListedTowns.push_back(value);
        names << QString::fromStdString(text);
        // Share of the name list walked so far: entry 500 of 2000 gives 25. Events are pumped only
        // when the whole percentage changes, not for each town.
        const int percent = int(i * 100 / std::max<size_t>(count, 1));
        if (percent != ProgressBar->value()) {
            ProgressBar->setValue(percent);
            QApplication::processEvents();
        }
    }
    // Replacing the rows and setting the index can emit currentIndexChanged, which is ignored
    // while Updating is set; hence the explicit ShowSelectedTown below.
    model_->setStringList(names);
    CityBox->setCurrentIndex(names.isEmpty() ? -1 : 0);
    ++Rebuilds;
    ShowSelectedTown();
    ShowProgress(false);
    EndBusy();
    Updating = false;
}

bool TCitySearchForm::NeedsRebuild() const
{
    return LimitOfEntry(InhabitantsComboBox->currentIndex()) != PopulationLimit ||
           !SameExtract(CurrentMapSettings().Rec, settings_.Rec);
}

// The names are built once and kept. Later calls refilter only if the limit or the extract has
// changed since the last rebuild.
void TCitySearchForm::ShowSearch()
{
    if (!NamesBuilt) {
        BuildNameList();
        NamesBuilt = true;
        RebuildList();
    } else if (NeedsRebuild()) {
        RebuildList();
    }
    show();
    raise();
}

void TCitySearchForm::ShowSelectedTown()
{
    // An empty list gives index -1, which clears the labels and makes CityButtonClick return
    // early.
    SelectedIndex = CityBox->currentIndex();
    if (SelectedIndex < 0 || SelectedIndex >= int32_t(ListedTowns.size())) {
        NameLabel->clear();
        InhabitantsLabel->clear();
        PositionLabel->clear();
        return;
    }
    const int32_t v = ListedTowns[SelectedIndex];
    const TCityRec& town = CityTable[v < 0 ? -v : v];
    NameLabel->setText(QString::fromStdString(DisplayName(v)));
    std::string inhabitants = FormatThousands(std::to_string(town.Population));
    if (town.AgglomerationPopulation > 0)
        inhabitants += "   (" + Translate("steAgglomeration_dp") + " " +
                       FormatThousands(std::to_string(town.AgglomerationPopulation)) + ")";
    InhabitantsLabel->setText(QString::fromStdString(inhabitants));
    PositionLabel->setText(
        QString::fromStdString(FormatLatitudeDMS(town.Latitude) + "   " + FormatLongitudeDMS(town.Longitude)));
}

void TCitySearchForm::CityButtonClick()
{
    if (SelectedIndex < 0 || SelectedIndex >= int32_t(ListedTowns.size()))
        return;
    const int32_t v = ListedTowns[SelectedIndex];
    const int32_t n = v < 0 ? -v : v;
    if (!Present(n))
        return;
    const std::string name = v >= 0 ? CityName(n) : NativeName(n);
    // The tags use the town number without its sign, so a town placed under its native name is
    // recognised when picked under the other one. Only the missing part is added.
    const bool symbolExists = MapObjects->HasGenerated(GenKindTown, "S" + std::to_string(n));
    const bool labelExists = MapObjects->HasGenerated(GenKindTown, "T" + std::to_string(n));
    if (symbolExists && labelExists)
        return;
    PlaceTown(n, name, labelExists, symbolExists, CityTable[n].Latitude, CityTable[n].Longitude);
}

// Places the symbol at the town's pixel and the label beside it, collecting both in one list
// before insertion. A position that cannot be converted to a pixel places nothing.
void TCitySearchForm::PlaceTown(int32_t n, const std::string& name, bool labelExists, bool symbolExists, double lat,
                               double lon)
{
    int32_t x = 0, y = 0;
    if (!GeoToMapPixel(lon, lat, x, y))
        return;
    TMapSettingsHolder& settings = CurrentMapSettings();
    const TMapSettingsRec& s = settings.Rec;
    TObjectList town;
    // Classes count from 1, hence the k - 1 when indexing TownClasses.
    const int32_t k = TownClassOf(TownPopulation(n));

    TSymbolArt symbol;
    AssignSymbolArt(symbol, settings.TownSymbol(k));
    symbol.Rec.PixelAspect = s.PixelAspect;
    symbol.Rec.Name.set(name.substr(0, 63));
    // Needed even if the symbol is already on the map, since the label is placed clear of it by
    // this half width.
    const int32_t half = checked::Round(SymbolArtWidth(symbol.Rec) / 2.0);
    if (!symbolExists)
        town.AddSymbol(symbol, MakeObjectInitRec(x, y, GenKindTown, lon, lat, "S" + std::to_string(n), false, false));
    FreeSymbolArt(symbol);

    // A copy, so the name and the underline set below do not alter the class style in the map
    // settings.
    TTextArtRec label = s.TownClasses[k - 1].LabelStyle;
    label.Text.set(name);
    label.Font.PixelAspect = s.PixelAspect;
    if (s.CapitalsUnderlined && CityTable[n].IsCapital)
        label.Font.Style |= TextStyleUnderline;
    const int32_t w = MeasureTextArtWidth(label), h = MeasureTextArtHeight(label);
    const int32_t mw = main_.MapImage().BitmapWidth() - main_.MapImage().MarginX();
    const int32_t mh = main_.MapImage().BitmapHeight() - main_.MapImage().MarginY();
    // Pixels left over on each side once the label, half the symbol and a gap of 2 are taken off.
    // With x = 100, w = 60, half = 5 and mw = 400, right is 233.
    const int32_t left = x - w - half - 2, right = mw - x - w - half - 2;
    const int32_t up = y - h - half - 2, down = mh - y - h - half - 2;
    int32_t lx = x, ly = y;
    // Right of the symbol is preferred, then left. The position is the label's centre, so half its
    // width is added: the values above give lx = 100 + 5 + 2 + 30 = 137.
    if (right > 0 && down > 0 && up > 0) {
        lx = x + half + 2 + checked::Round(w / 2.0);
    } else if (left > 0 && down > 0 && up > 0) {
        lx = x - half - 2 - checked::Round(w / 2.0);
    } else {
        // With no room beside the symbol, the label goes above or below, whichever has more space,
        // and shifts half its width away from a side that is too narrow. If both are, the shifts
        // cancel out.
        ly = up > down ? y - half - checked::Round(h / 2.0) : y + half + checked::Round(h / 2.0);
        if (right < 0)
            lx -= checked::Round(w / 2.0);
        if (left < 0)
            lx += checked::Round(w / 2.0);
    }
    if (!labelExists) {
        // A label pixel without a geographic position keeps the NoGeoPosition marker in both
        // coordinates, never a half-filled pair.
        double llon = NoGeoPosition, llat = NoGeoPosition;
        if (!TerrainPixelToGeo(lx, ly, llon, llat))
            llon = llat = NoGeoPosition;
        TVectorObject& text =
            town.AddText(label, MakeObjectInitRec(lx, ly, GenKindTown, llon, llat, "T" + std::to_string(n), true, false));
        // Stores the label's offset from the symbol's pixel, 37 and 0 in the example above if ly
        // stays at y.
        text.SetPartnerOffset(lx - x, ly - y);
    }
    main_.ToolFrame->InsertObjects(town);
}

void TCitySearchForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed even during a rebuild; passing it on would let QDialog close the window
    // in the middle of it.
    if (event->key() == Qt::Key_Escape) {
        if (!Updating)
            hide();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(100);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The mode change is queued, so it runs from the event loop after this event has been handled.
// Deactivation during a rebuild is ignored.
bool TCitySearchForm::event(QEvent* event)
{
    // Leaving the window ends the town search: the editor goes back to the object tool.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !Updating && main_.ToolMode() == ToolCity)
        QMetaObject::invokeMethod(&main_, [this] { main_.SelectMode(ToolObject); }, Qt::QueuedConnection);
    return QDialog::event(event);
}
