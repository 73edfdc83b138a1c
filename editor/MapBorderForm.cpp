/*
 * Runs a modal dialog on a private copy of the caller's map settings and writes the copy back when
 * the dialog is accepted. Execute fills the copy, builds the four border displays from it and
 * derives the scale in pixels per degree. An arrow click then goes through AusschnittOnClick to
 * StepBorder, which leaves the projection work to the border math functions and shows the new
 * border and, when the size follows the extract, the new size. While the dialog runs, the current
 * borders live in BorderEdits; the record's extract stays as opened until ReadControls. The scale
 * and the guard flag of the size edits are statics outside the form, so they outlive it.
 */
#include "editor/MapBorderForm.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <memory>

#include "ui/HelpKey.h"
#include "core/settings/Localization.h"
#include "core/settings/TextFormatting.h"
#include "editor/MapSizeRules.h"
#include "platform/widgets/SpinButton.h"
#include "platform/widgets/DialogPlace.h"

namespace {

// A caption longer than its button's room for text (German ones are) goes on two
// lines, broken at the last blank that lets the first line fit.
void WrapCaption(QRadioButton* button)
{
    // A caption that already has a line break is left alone, so running this at each Execute
    // doesn't break it again.
    QString text = button->text();
    if (text.contains('\n'))
        return;
    // The style is asked for the room because the indicator and its spacing take a part of the
    // button's width that differs from style to style.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    const int room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
    const QFontMetrics metrics = button->fontMetrics();
    if (metrics.horizontalAdvance(text) <= room)
        return;
    // Searching from the right finds the longest first line that fits. The loop stops at index 0,
    // since a start position of -1 would make lastIndexOf begin at the end again. If no first line
    // fits, the caption stays on one line.
    for (qsizetype blank = text.lastIndexOf(' '); blank > 0; blank = text.lastIndexOf(' ', blank - 1)) {
        if (metrics.horizontalAdvance(text.left(blank)) <= room) {
            text[blank] = '\n';
            button->setText(text);
            return;
        }
    }
}

constexpr int32_t MapBorderHelpContext = 40;
constexpr int BoxWidth = 313;
constexpr int BoxHeight = 289;
constexpr int PartWidth = 28;
constexpr int LabelHeight = 14;
constexpr int UpDownHeight = 28;
// In degrees, and in the order of TGradEdit::Parts: AusschnittOnClick uses one index for both.
constexpr double PartSteps[3] = {1.0, 1.0 / 60, 1.0 / 3600};

QString Tr(const char* key) { return QString::fromStdString(Translate(key)); }

// Without the automatic fill, a label would not paint its background role.
QLabel* WindowLabel(QWidget* parent, int width)
{
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    label->setAlignment(Qt::AlignCenter);
    label->resize(width, LabelHeight);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// Centre of the degrees-minutes-seconds row of each border inside the box.
QPoint BorderCentre(TBorder border)
{
    // With the box at 313 by 289, North is centred at (156, 54), South at (156, 249), East at
    // (263, 151) and West at (50, 151).
    switch (border) {
    case TBorder::North: return {BoxWidth / 2, 54};
    case TBorder::South: return {BoxWidth / 2, BoxHeight - 40};
    case TBorder::East: return {BoxWidth - 50, BoxHeight / 2 + 7};
    case TBorder::West: return {50, BoxHeight / 2 + 7};
    }
    return {};
}

// Holds the one shared form. MapBorderForm creates it on first use, and again after
// FreeMapBorderForm has reset it.
std::unique_ptr<TMapBorderForm>& TheForm()
{
    static std::unique_ptr<TMapBorderForm> form;
    return form;
}

} // namespace

// Is 0 until Execute or a size change computes it. StepBorder multiplies the border spans by it,
// so it must match the shown borders and size before the first arrow click.
double& MapBorderScale()
{
    static double scale = 0;
    return scale;
}

// While false, SizeEditChanged returns at once. Code that sets the size edits itself turns it off
// first, because setText emits textChanged just as typing does.
bool& MapBorderSizeSyncEnabled()
{
    static bool enabled = false;
    return enabled;
}

TMapBorderForm::TMapBorderForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapBorderForm");
    setWindowTitle("steMapBorders");
    setFixedSize(566, 305);
    // The settings are initialised here because Execute and the destructor both begin by releasing
    // what settings_ holds.
    InitMapSettings(settings_);

    AusschnittBox = new QGroupBox("steMapBordersInDegrees", this);
    AusschnittBox->setObjectName("AusschnittBox");
    AusschnittBox->setGeometry(8, 8, BoxWidth, BoxHeight);

    GroupBox1 = new QGroupBox("steMapsize", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(329, 8, 229, 150);
    auto* widthLabel = new QLabel("steWidth_dp", GroupBox1);
    widthLabel->setGeometry(10, 26, 60, 20);
    BreiteEdit = new QLineEdit("0", GroupBox1);
    BreiteEdit->setObjectName("BreiteEdit");
    BreiteEdit->setGeometry(76, 24, 70, 22);
    BreiteSpin = new TSpinButton(GroupBox1);
    BreiteSpin->setGeometry(146, 24, 16, 22);
    auto* heightLabel = new QLabel("steHeight_dp", GroupBox1);
    heightLabel->setGeometry(10, 54, 60, 20);
    HoeheEdit = new QLineEdit("0", GroupBox1);
    HoeheEdit->setObjectName("HoeheEdit");
    HoeheEdit->setGeometry(76, 52, 70, 22);
    HoeheSpin = new TSpinButton(GroupBox1);
    HoeheSpin->setGeometry(146, 52, 16, 22);
    for (TSpinButton* spin : {BreiteSpin, HoeheSpin}) {
        spin->setVisible(false);
        spin->setEnabled(false);
    }
    FitSizeToExtractRadioButton = new QRadioButton("steFitMapAspectToMapExtract", GroupBox1);
    FitSizeToExtractRadioButton->setObjectName("FitSizeToExtractRadioButton");
    // Room for a caption of two lines.
    FitSizeToExtractRadioButton->setGeometry(10, 82, 215, 34);
    FixSizeRadioButton = new QRadioButton("steFixMapSize", GroupBox1);
    FixSizeRadioButton->setObjectName("FixSizeRadioButton");
    FixSizeRadioButton->setGeometry(10, 120, 215, 20);
    // Disabling the group disables the edits and radio buttons in it, so the user can't change
    // them; the text handlers still run when the program sets a text.
    GroupBox1->setEnabled(false);
    connect(BreiteEdit, &QLineEdit::textChanged, this, &TMapBorderForm::BreiteEditChange);
    connect(HoeheEdit, &QLineEdit::textChanged, this, &TMapBorderForm::HoeheEditChange);

    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    OKButton->setGeometry(329, 272, 72, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // In a QDialog a focused push button with autoDefault takes the Enter key from the default
    // button. Turning it off here and on Help keeps Enter with OK.
    CancelButton->setAutoDefault(false);
    CancelButton->setGeometry(407, 272, 72, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    HelpButton = new QPushButton("ste&Help", this);
    HelpButton->setObjectName("HelpButton");
    HelpButton->setAutoDefault(false);
    HelpButton->setGeometry(485, 272, 72, 25);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowWindowHelp(this); });
    SetHelpContext(this, MapBorderHelpContext);
}

TMapBorderForm::~TMapBorderForm()
{
    // Runs before the base class deletes the child widgets, so the pointers in BorderEdits are
    // still valid. Each deleted widget leaves its parent's child list and is not deleted twice.
    FreeBorderEdits();
    DoneMapSettings(settings_);
}

bool TMapBorderForm::Execute(TMapSettingsHolder& settings)
{
    WrapCaption(FitSizeToExtractRadioButton);
    // An earlier run leaves the flag on. With it on, filling the edits in SetupControls would
    // recompute each size from the border aspect and overwrite the stored one.
    MapBorderSizeSyncEnabled() = false;
    DoneMapSettings(settings_);
    InitMapSettings(settings_);
    AssignMapSettings(settings_, settings);
    SetupControls();
    MapBorderSizeSyncEnabled() = true;
    // Needs both the size texts and the border values, so it has to follow SetupControls.
    UpdateBorderScale();
    bool accepted = false;
    platform::CentreOnMainWindow(this);
    if (exec() == QDialog::Accepted) {
        // Must come before FreeBorderEdits, which resets the border values that ReadControls
        // collects.
        ReadControls();
        AssignMapSettings(settings, settings_);
        accepted = true;
    }
    FreeBorderEdits();
    // Releases the copy and leaves an initialised one behind, ready for the next Execute or the
    // destructor.
    DoneMapSettings(settings_);
    InitMapSettings(settings_);
    return accepted;
}

void TMapBorderForm::CreateBorderEdits()
{
    // Removes displays left from before, so that their widgets aren't orphaned when the pointers
    // are overwritten.
    FreeBorderEdits();
    const TBorderValues values = BordersOfExtract(settings_.Rec);
    for (int32_t i = 0; i < 4; ++i) {
        const TBorder border = static_cast<TBorder>(i);
        TGradEdit& edit = BorderEdits[static_cast<size_t>(i)];
        const QPoint c = BorderCentre(border);
        const Qt::Orientation orientation = IsLongitudeBorder(border) ? Qt::Horizontal : Qt::Vertical;
        edit.Frame = new QFrame(AusschnittBox);
        edit.Frame->setFrameShape(QFrame::Box);
        // The frame starts 43 pixels left of the centre and is 86 wide, one pixel more on each
        // side than the three parts of 28. From top to bottom it encloses the hemisphere label and
        // the value labels, but not the arrows.
        edit.Frame->setGeometry(c.x() - PartWidth - PartWidth / 2 - 1, c.y() - 36, 86, 30);
        // Puts the frame at the bottom of the stacking order, so that it can't cover the labels.
        edit.Frame->lower();
        edit.Frame->show();
        for (int part = 0; part < 3; ++part) {
            TGradEinzelEdit& p = edit.Parts[static_cast<size_t>(part)];
            const int x = c.x() + (part - 1) * PartWidth;
            p.ValueLabel = WindowLabel(AusschnittBox, PartWidth);
            const int top = c.y() - (UpDownHeight + LabelHeight) / 2;
            p.ValueLabel->move(x - PartWidth / 2, top);
            p.ValueLabel->show();
            p.UpDown = new TSpinButton(AusschnittBox, orientation);
            p.UpDown->setGeometry(x - PartWidth / 2, top + LabelHeight + 1, PartWidth, UpDownHeight);
            p.UpDown->show();
            // Each lambda captures its own button, by which AusschnittOnClick later finds the
            // border and the part.
            TSpinButton* sender = p.UpDown;
            connect(sender, &TSpinButton::UpClicked, this, [this, sender] { AusschnittOnClick(sender, true); });
            connect(sender, &TSpinButton::DownClicked, this, [this, sender] { AusschnittOnClick(sender, false); });
        }
        edit.HemisphereLabel = WindowLabel(AusschnittBox, 84);
        edit.HemisphereLabel->move(c.x() - 42, c.y() - 35);
        edit.HemisphereLabel->show();
        ShowBorderValue(border, values[border]);
    }
    created_ = true;
}

// May be called repeatedly: the pointers are set to null after deletion, and deleting null does
// nothing.
void TMapBorderForm::FreeBorderEdits()
{
    for (TGradEdit& edit : BorderEdits) {
        for (TGradEinzelEdit& p : edit.Parts) {
            delete p.ValueLabel;
            delete p.UpDown;
            p = {};
        }
        delete edit.HemisphereLabel;
        delete edit.Frame;
        edit = TGradEdit{};
    }
    created_ = false;
}

// Shows the geographic coordinate but stores the value in the extract's own coordinates. Later
// steps start from that stored number, so the rounding of the displayed parts doesn't add up. The
// labels must already exist.
void TMapBorderForm::ShowBorderValue(TBorder border, double value)
{
    TGradEdit& edit = BorderEdits[static_cast<size_t>(border)];
    const double g = BorderShownCoordinate(settings_.Rec, border, value);
    edit.Parts[0].ValueLabel->setText(QString::fromStdString(FormatDegreesPart(g)));
    edit.Parts[1].ValueLabel->setText(QString::fromStdString(FormatMinutesPart(g)));
    edit.Parts[2].ValueLabel->setText(QString::fromStdString(FormatSecondsPart(g)));
    edit.HemisphereLabel->setText(Tr(BorderHemisphereKey(border, g, value)));
    edit.Value = value;
}

void TMapBorderForm::SetupControls()
{
    CreateBorderEdits();
    const TMapSettingsRec& s = settings_.Rec;
    // The sum is formed in 64 bits because two large 32-bit numbers could overflow.
    BreiteEdit->setText(QString::number(int64_t(s.MapWidth) + s.MarginX));
    HoeheEdit->setText(QString::number(int64_t(s.MapHeight) + s.MarginY));
    // With auto-exclusion on, Qt refuses to uncheck the checked button of a group, so a record
    // with both flags off could not be shown after one with a flag set.
    FitSizeToExtractRadioButton->setAutoExclusive(false);
    FixSizeRadioButton->setAutoExclusive(false);
    FitSizeToExtractRadioButton->setChecked(s.FitToExtract != 0);
    FixSizeRadioButton->setChecked(s.FixedSize != 0);
}

void TMapBorderForm::ReadControls()
{
    TMapSettingsRec& s = settings_.Rec;
    s.MapWidth = SizeTextValue(BreiteEdit->text());
    s.MapHeight = SizeTextValue(HoeheEdit->text());
    const TBorderValues v = Values();
    s.Extract.LonMin = v[TBorder::West];
    s.Extract.LonMax = v[TBorder::East];
    // Latitudes in the extract grow towards the south, so the northern border is the minimum.
    s.Extract.LatMin = v[TBorder::North];
    s.Extract.LatMax = v[TBorder::South];
}

TBorderValues TMapBorderForm::Values() const
{
    TBorderValues v;
    for (int32_t i = 0; i < 4; ++i)
        v.Value[i] = BorderEdits[static_cast<size_t>(i)].Value;
    return v;
}

void TMapBorderForm::UpdateBorderScale()
{
    MapBorderScale() = BorderScale({SizeTextValue(BreiteEdit->text()), SizeTextValue(HoeheEdit->text())}, Values());
}

// The sign means up or right for plus, down or left for minus. For instance, the down arrow of the
// minutes passes -1/60; FindProjectedStep turns the sign for latitudes.
void TMapBorderForm::AusschnittOnClick(TSpinButton* sender, bool next)
{
    for (int32_t i = 0; i < 4; ++i)
        for (size_t part = 0; part < 3; ++part)
            if (BorderEdits[static_cast<size_t>(i)].Parts[part].UpDown == sender)
                StepBorder(static_cast<TBorder>(i), next ? PartSteps[part] : -PartSteps[part]);
}

// The step is in shown geographic degrees and is first converted to a step q in the extract's
// coordinates. The centre line used for that comes from settings_.Rec, so it stays that of the
// extract as opened, however far the borders have moved.
void TMapBorderForm::StepBorder(TBorder border, double step)
{
    bool& sync = MapBorderSizeSyncEnabled();
    sync = false;
    const TMapSettingsRec& s = settings_.Rec;
    TGradEdit& edit = BorderEdits[static_cast<size_t>(border)];
    const double q = FindProjectedStep(s, border, edit.Value, step);
    TBorderValues values = Values();
    values[border] = ApplyBorderStep(s, border, edit.Value, q);
    KeepBorderGaps(s, border, values);
    // The scale is kept and the size follows the borders. Without this flag, both the size and the
    // scale stay as they are.
    if (s.FitToExtract) {
        bool held = false;
        const TBorderSize size = SizeFromBorders(values, MapBorderScale(), s.PixelAspect, &held);
        ShowSize(size);
        // Held at a limit, the map has another scale from now on.
        if (held)
            MapBorderScale() = BorderScale(size, values);
    }
    ShowBorderValue(border, values[border]);
    sync = true;
}

void TMapBorderForm::ShowSize(const TBorderSize& size)
{
    BreiteEdit->setText(QString::number(size.Width));
    HoeheEdit->setText(QString::number(size.Height));
}

// Recomputes both sides from the edited one so that they keep the aspect of the borders, then
// takes the scale from the result. The guard is off meanwhile, since ShowSize sets both edits and
// would otherwise call this again.
void TMapBorderForm::SizeEditChanged(bool width, int32_t delta, bool raiseToMinimum, bool lowerToMaximum)
{
    bool& sync = MapBorderSizeSyncEnabled();
    if (!sync)
        return;
    sync = false;
    // 64 bits keep the sum with delta from overflowing, and the cap below makes a huge entry fit
    // the 32-bit parameter.
    const int64_t n = int64_t(SizeTextValue(width ? BreiteEdit->text() : HoeheEdit->text())) + delta;
    ShowSize(::SizeEditChanged(width, static_cast<int32_t>(std::min<int64_t>(n, BorderSizeMax * 100)),
                               BorderAspect(Values()), raiseToMinimum, lowerToMaximum));
    UpdateBorderScale();
    sync = true;
}

void TMapBorderForm::BreiteEditChange()
{
    // An emptied edit is left empty, so that a new number can be typed. While typing, the size is
    // not raised to the minimum either, because the first digits of a number may be below it;
    // leaving the edit does that.
    if (!BreiteEdit->text().isEmpty())
        SizeEditChanged(true, 0, false, true);
}
void TMapBorderForm::BreiteEditExit() { SizeEditChanged(true, 0, true, false); }
void TMapBorderForm::BreiteSpinUpClick() { SizeEditChanged(true, 1, false, true); }
void TMapBorderForm::BreiteSpinDownClick() { SizeEditChanged(true, -1, true, false); }
void TMapBorderForm::HoeheEditChange()
{
    if (!HoeheEdit->text().isEmpty())
        SizeEditChanged(false, 0, false, true);
}
void TMapBorderForm::HoeheEditExit() { SizeEditChanged(false, 0, true, false); }
void TMapBorderForm::HoeheSpinUpClick() { SizeEditChanged(false, 1, false, true); }
void TMapBorderForm::HoeheSpinDownClick() { SizeEditChanged(false, -1, true, false); }

TMapBorderForm& MapBorderForm()
{
    auto& form = TheForm();
    if (!form)
        form = std::make_unique<TMapBorderForm>();
    return *form;
}

// A form not freed here is destroyed with the static after main returns, which is too late for a
// widget if the QApplication lived in main.
void FreeMapBorderForm() { TheForm().reset(); }
