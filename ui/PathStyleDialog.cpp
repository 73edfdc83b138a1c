/*
 * Lets the user edit a path style by filling controls from a working copy and reading them back
 * into it. Execute clones the caller's style, fills the controls, runs the dialog and assigns the
 * copy back unless the result is 2. Change signals go through UpdatePreview, which hands over
 * ControlsToStyle and PaintPreview as callbacks, so the preview draws from the copy and not from
 * the controls. Updating marks the time when code fills the controls. Smoothing, progress and
 * kinds that the controls cannot show exactly are remembered at filling and put back if their
 * field still shows the same.
 */
#include "ui/PathStyleDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "ui/HelpKey.h"
#include "ui/PathSampleCombo.h"
#include "core/graphics/PathPen.h"
#include "core/graphics/PathRendering.h"
#include "ui/LocalizeForm.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "base/RangeError.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int PathHelpContext = 140;
constexpr int PreviewWidth = 433;
constexpr int PreviewHeight = 106;

// A field from 0 to maxValue showing the given number of decimals. A value with more digits than
// that cannot be read back from it exactly, which is why smoothing and progress also keep the
// stored value.
TBMSpinEdit* FloatSpin(QWidget* parent, const char* name, double maxValue, double increment, int precision,
                       const QString& unit)
{
    auto* spin = new TBMSpinEdit(parent);
    spin->setObjectName(name);
    spin->SetRange(0, maxValue);
    spin->SetPrecision(precision);
    spin->SetValueUnit(unit);
    spin->Increment = increment;
    return spin;
}

// The list's entry, or the stored kind while the list shows the entry it is drawn
// as (every kind beyond the list is drawn as its last entry).
int32_t KindOfListIndex(int32_t index, int32_t stored, int32_t drawn) { return index == drawn ? stored : index; }

} // namespace

TPathAuswahlDialog::TPathAuswahlDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("PathAuswahlDialog");
    setWindowTitle("stePathProperties");
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* preferences = new QGroupBox("stePath", this);
    preferences->setObjectName("PreferencesGroupBox");
    auto* grid = new QGridLayout(preferences);
    QWidget* g = preferences;
    ColorPickCombo = ColorCombo(g, "ColorPickCombo");
    ColorPickCombo->SetOtherButtonCaption("steOtherColors");
    WidthSpinEdit = SizeSpin(g, "WidthSpinEdit");
    WidthSpinEdit->setRange(1, 99);
    WidthSpinEdit->setValue(2);
    SmoothingSpinEdit = FloatSpin(g, "SmoothingSpinEdit", 4, 0.1, 2, QString());
    ProgressSpinEdit = FloatSpin(g, "ProgressSpinEdit", 100, 0.1, 1, "%");
    StyleComboBox = new TPathSampleCombo(TPathSampleKind::Dash, g);
    StyleComboBox->setObjectName("StyleComboBox");
    BeginComboBox = new TPathSampleCombo(TPathSampleKind::Start, g);
    BeginComboBox->setObjectName("BeginComboBox");
    EndComboBox = new TPathSampleCombo(TPathSampleKind::End, g);
    EndComboBox->setObjectName("EndComboBox");
    BorderSizeSpinEdit = SizeSpin(g, "BorderSizeSpinEdit");
    BorderColorPickCombo = ColorCombo(g, "BorderColorPickCombo");
    BorderColorPickCombo->SetOtherButtonCaption("steOtherColors");
    // Rows 0, 1, 2 and 4 hold two fields each; the calls ending in 2 add the second one.
    AddRow(grid, 0, "steColor_dp", ColorPickCombo);
    AddRow(grid, 1, "steWidth_dp", WidthSpinEdit);
    AddRow(grid, 2, "steSmoothing_dp", SmoothingSpinEdit);
    AddRow(grid, 3, "steProgress_dp", ProgressSpinEdit);
    AddRow(grid, 0, "steStyle_dp", StyleComboBox, 2);
    AddRow(grid, 1, "steBegin_dp", BeginComboBox, 2);
    AddRow(grid, 2, "steEnd_dp", EndComboBox, 2);
    AddRow(grid, 4, "steBorderSize_dp", BorderSizeSpinEdit);
    AddRow(grid, 4, "steBorderColor_dp", BorderColorPickCombo, 2);
    top->addWidget(preferences, 1);

    auto* side = new QVBoxLayout;
    ShadowGroupBox = new QGroupBox("steShadow", this);
    ShadowGroupBox->setObjectName("ShadowGroupBox");
    auto* shadowGrid = new QGridLayout(ShadowGroupBox);
    AltitudeSpinEdit = SizeSpin(ShadowGroupBox, "AltitudeSpinEdit");
    ShadowTransparencyBMSpinEdit = PercentSpin(ShadowGroupBox, "ShadowTransparencyBMSpinEdit");
    AddRow(shadowGrid, 0, "steDistance_dp", AltitudeSpinEdit);
    AddRow(shadowGrid, 1, "steOpacity_dp", ShadowTransparencyBMSpinEdit);
    side->addWidget(ShadowGroupBox);
    RestPathGroupBox = new QGroupBox("steRestPath", this);
    RestPathGroupBox->setObjectName("RestPathGroupBox");
    auto* restGrid = new QGridLayout(RestPathGroupBox);
    RestColorPickCombo = ColorCombo(RestPathGroupBox, "RestColorPickCombo");
    RestColorPickCombo->SetOtherButtonCaption("steOtherColors");
    RestOpacitySpinEdit = PercentSpin(RestPathGroupBox, "RestOpacitySpinEdit");
    AddRow(restGrid, 0, "steColor_dp", RestColorPickCombo);
    AddRow(restGrid, 1, "steOpacity_dp", RestOpacitySpinEdit);
    side->addWidget(RestPathGroupBox);
    top->addLayout(side);
    layout->addLayout(top);

    TStyleDialogBottom bottom = AddStyleDialogBottom(this, layout, "RGImage", PreviewWidth, PreviewHeight, nullptr);
    PreviewGroupBox = bottom.PreviewGroup;
    RGImage = bottom.Preview;
    ActivityCheckBox = bottom.Buttons.Activity;
    OKButton = bottom.Buttons.OK;
    CancelButton = bottom.Buttons.Cancel;
    HelpButton = bottom.Buttons.Help;

    // Connected only after the starting values above are set, so setting those raises no preview
    // update.
    for (QSpinBox* s : {WidthSpinEdit, BorderSizeSpinEdit, AltitudeSpinEdit})
        connect(s, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    for (TBMSpinEdit* s : {SmoothingSpinEdit, ProgressSpinEdit, ShadowTransparencyBMSpinEdit, RestOpacitySpinEdit})
        connect(s, &TBMSpinEdit::Changed, this, [this] { UpdatePreview(); });
    for (TColorPickCombo* c : {ColorPickCombo, BorderColorPickCombo, RestColorPickCombo})
        connect(c, &TColorPickCombo::ColorChanged, this, [this] { UpdatePreview(); });
    for (TPathSampleCombo* c : {StyleComboBox, BeginComboBox, EndComboBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    // clicked comes from the user alone; a setChecked call in code would not repaint the preview.
    connect(ActivityCheckBox, &QCheckBox::clicked, this, [this] { UpdatePreview(); });

    SetHelpContext(this, PathHelpContext);
    LocalizeForm(this);
}

int TPathAuswahlDialog::Execute(TPath& path)
{
    // Filling the controls makes them send change signals, and the flag lets UpdatePreview tell
    // these from the user's changes. Reading the controls back halfway through would overwrite
    // parts of the copy that are not shown yet.
    Updating = true;
    Path = path.Clone();
    StyleToControls();
    Updating = false;
    PaintPreview();
    platform::CentreOnMainWindow(this);
    int result = exec();
    // Closing with Esc gives QDialog::Rejected, which is 0; the caller gets 2 for it, as for
    // Cancel.
    if (result == QDialog::Rejected)
        result = 2;
    if (result != 2) {
        // Reads the controls once more, so the result does not depend on the last preview update.
        ControlsToStyle();
        path.Assign(*Path);
    }
    Path.reset();
    return result;
}

void TPathAuswahlDialog::StyleToControls()
{
    // The earlier value is put back at the end instead of false, so a call from within Execute
    // leaves the flag set until Execute clears it.
    const bool was = Updating;
    Updating = true;
    const TPath& p = *Path;
    ColorPickCombo->SetSelectedColor(ToQColor(p.Color));
    WidthSpinEdit->setValue(p.Width);
    for (TBMSpinEdit* s : {SmoothingSpinEdit, ProgressSpinEdit, ShadowTransparencyBMSpinEdit, RestOpacitySpinEdit})
        s->Loading = true;
    SmoothingSpinEdit->SetValue(p.Smoothing);
    ProgressSpinEdit->SetValue(p.Progress);
    // Taken after SetValue, when Text is what the control shows for this value; ControlsToStyle
    // compares with exactly this text.
    smoothing_ = {p.Smoothing, SmoothingSpinEdit->Text()};
    progress_ = {p.Progress, ProgressSpinEdit->Text()};
    // The kinds are kept as stored, since the lists know only 0 to 4.
    dashKind_ = p.DashKind;
    startCap_ = p.StartCap;
    endCap_ = p.EndCap;
    StyleComboBox->setCurrentIndex(PathDashStyle(p.DashKind));
    BeginComboBox->setCurrentIndex(PathLineCap(p.StartCap));
    EndComboBox->setCurrentIndex(PathLineCap(p.EndCap));
    BorderSizeSpinEdit->setValue(p.BorderSize);
    BorderColorPickCombo->SetSelectedColor(ToQColor(p.BorderColor));
    AltitudeSpinEdit->setValue(p.ShadowDistance);
    ShadowTransparencyBMSpinEdit->SetValue(p.ShadowOpacity);
    RestColorPickCombo->SetSelectedColor(ToQColor(p.RestColor));
    RestOpacitySpinEdit->SetValue(p.RestOpacity);
    for (TBMSpinEdit* s : {SmoothingSpinEdit, ProgressSpinEdit, ShadowTransparencyBMSpinEdit, RestOpacitySpinEdit})
        s->Loading = false;
    Updating = was;
    UpdatePreview();
}

// Can run again and again without losing digits, because the remembered values do not change here:
// with 42.857 shown as 42.9, going to 43.0 and back to 42.9 gives 42.857 again.
void TPathAuswahlDialog::ControlsToStyle()
{
    TPath& p = *Path;
    auto shown = [](const TShownValue& v, const TBMSpinEdit* spin) {
        return spin->Text() == v.Text ? v.Stored : spin->Value();
    };
    p.Color = FromQColor(ColorPickCombo->SelectedColor());
    p.Width = WidthSpinEdit->value();
    p.Smoothing = shown(smoothing_, SmoothingSpinEdit);
    p.Progress = shown(progress_, ProgressSpinEdit);
    // With a stored kind of 7, drawn as entry 4, an index of 4 writes 7 back and an index of 2
    // writes 2.
    p.DashKind = KindOfListIndex(StyleComboBox->currentIndex(), dashKind_, PathDashStyle(dashKind_));
    p.StartCap = KindOfListIndex(BeginComboBox->currentIndex(), startCap_, PathLineCap(startCap_));
    p.EndCap = KindOfListIndex(EndComboBox->currentIndex(), endCap_, PathLineCap(endCap_));
    p.BorderSize = BorderSizeSpinEdit->value();
    p.BorderColor = FromQColor(BorderColorPickCombo->SelectedColor());
    p.ShadowDistance = AltitudeSpinEdit->value();
    p.ShadowOpacity = checked::Round(ShadowTransparencyBMSpinEdit->Value());
    p.RestColor = FromQColor(RestColorPickCombo->SelectedColor());
    p.RestOpacity = checked::Round(RestOpacitySpinEdit->Value());
}

// The table holds fractions of the view's size, so the zigzag grows with it. At 433 x 106 the
// first point is 65,21 and the last 368,53.
TPolyLinePoints TPathAuswahlDialog::SamplePoints(int32_t width, int32_t height)
{
    static constexpr double kZigzag[8][2] = {{0.15, 0.2}, {0.2, 0.4},  {0.3, 0.3},  {0.35, 0.5},
                                             {0.45, 0.6}, {0.6, 0.5},  {0.7, 0.4},  {0.85, 0.5}};
    TPolyLinePoints points;
    for (const auto& p : kZigzag)
        points.push_back({checked::Round(p[0] * width), checked::Round(p[1] * height)});
    return points;
}

// The first argument is true while code fills the controls or no working copy exists.
// ControlsToStyle dereferences Path without a test, so it must not run in the second case.
void TPathAuswahlDialog::UpdatePreview()
{
    UpdateStylePreview(Updating || !Path, [this] { ControlsToStyle(); }, [this] { PaintPreview(); });
}

void TPathAuswahlDialog::PaintPreview()
{
    if (!Path)
        return;
    RGImage->Paint(ActivityCheckBox->isChecked(), [this](TCanvas& canvas, int32_t x, int32_t y) {
        DrawPathCentered(canvas, *Path, SamplePoints(RGImage->width(), RGImage->height()), x, y);
    });
}
