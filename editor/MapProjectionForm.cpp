/*
 * Runs the dialog that chooses a map's projection and previews it. Execute loads the caller's
 * settings into working_, and a click on a radio button changes the projection there and redraws
 * the preview through DrawPreview. ApplyExtentLimits then fits the extract to the projection, for
 * a moment while the preview is drawn and for good once OK is pressed, before the settings go back
 * to the caller. A button's id is its row in ProjectionItems, which links list position, caption
 * and projection. The dialog is a single shared instance, so Execute resets working_ before and
 * after each run.
 */
#include "editor/MapProjectionForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "ui/HelpKey.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/Localization.h"
#include "core/settings/MapExtract.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapViewGeometry.h"
#include "platform/BusyCursor.h"
#include "platform/widgets/MapViewWidget.h"
#include "base/RangeError.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int32_t ProjectionHelpContext = 70;
constexpr int32_t PreviewWidth = 212;
constexpr int32_t PreviewHeight = 153;

// The row number doubles as the radio button's id. ItemToProjection and ProjectionToItem both
// count on the conic being the last row, number 5, so adding or moving a row means changing them
// too.
struct TProjectionItem {
    const char* Key;
    uint8_t Projection;
};
// In the order the dialog lists them.
constexpr std::array<TProjectionItem, 6> ProjectionItems = {{
    {"stePlateCarreeWorldMap", PlateCarreeProjection},
    {"steEqualAreaAzimutAllMaps", AzimuthalEqualAreaProjection},
    {"steOrthoAzimutGlobe", OrthographicProjection},
    {"steWinkelWorldMap", WinkelTripelProjection},
    {"steTheTimesWorldMap", TimesProjection},
    {"steEquidistantConeMediumDegrees", EquidistantConicProjection},
}};

// Cuts the longitude span to the limit, around its centre, with the map width.
void LimitLonSpan(TMapSettingsRec& s, double limit)
{
    // The span is taken once, so both edges move by the same amount. With limit 270, longitudes
    // -180 to 180 and a width of 800, the width becomes 600 and the edges -135 and 135.
    const double span = s.Extract.LonMax - s.Extract.LonMin;
    if (span <= limit)
        return;
    s.MapWidth = checked::Round(s.MapWidth * limit / span);
    s.Extract.LonMin += (span - limit) / 2;
    s.Extract.LonMax -= (span - limit) / 2;
}

std::unique_ptr<TMapProjectionForm>& TheForm()
{
    // Stays empty until MapProjectionForm() fills it, so no widget is built during static
    // initialisation, before a QApplication exists.
    static std::unique_ptr<TMapProjectionForm> form;
    return form;
}

} // namespace

void ApplyExtentLimits(TMapSettingsRec& s)
{
    // The totals are taken before the limits run, because LimitLonSpan shrinks MapWidth and a
    // fixed size is set back from them at the end.
    const int32_t totalWidth = s.MapWidth + s.MarginX;
    const int32_t totalHeight = s.MapHeight + s.MarginY;
    // Extract latitudes count from the rotation centre: with RotationLat 30 and LatMax 70 the edge
    // would lie at 100, beyond the pole. The two azimuthal projections skip this test.
    if (s.Projection != AzimuthalEqualAreaProjection && s.Projection != OrthographicProjection &&
        (s.RotationLat + s.Extract.LatMin < -90 || s.RotationLat + s.Extract.LatMax > 90))
        FitExtractLatitude(s);
    switch (s.Projection) {
    case TimesProjection: LimitLonSpan(s, 270); break;
    case EquidistantConicProjection:
    case AzimuthalEqualAreaProjection:
    case OrthographicProjection:
        LimitLonSpan(s, 180);
        // A conic extract from -90 to 90 ends at 89.999999 instead, just short of the full 180
        // degrees.
        if (s.Projection == EquidistantConicProjection && s.Extract.LatMax - s.Extract.LatMin >= 180)
            s.Extract.LatMax -= 0.000001;
        break;
    default: break;
    }
    if (s.FixedSize) {
        s.MapWidth = totalWidth;
        s.MapHeight = totalHeight;
    }
}

TMapProjectionForm::TMapProjectionForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapProjectionForm");
    setWindowTitle("steMapProjection");
    setFixedSize(609, 235);
    // Both Execute and the destructor begin by releasing working_, so it has to be initialised
    // from the start.
    InitMapSettings(working_);
    DrawPreview = [](TRGImage& view, const TMapViewGeometry& size, const TMapSettingsHolder& settings) {
        return DrawMapPreview(view, size, settings);
    };

    ProjektionGroup = new QGroupBox("steProjectionSuitableFor", this);
    ProjektionGroup->setObjectName("ProjektionGroup");
    ProjektionGroup->setGeometry(8, 8, 361, 219);
    auto* items = new QVBoxLayout(ProjektionGroup);
    ProjektionButtons = new QButtonGroup(this);
    for (int32_t i = 0; i < static_cast<int32_t>(ProjectionItems.size()); ++i) {
        auto* radio = new QRadioButton(ProjektionGroup);
        radio->setObjectName(QString("ProjektionItem%1").arg(i));
        items->addWidget(radio);
        ProjektionButtons->addButton(radio, i);
    }
    // idClicked comes from user clicks only; checking a button in code, as FillProjectionList
    // does, does not send it.
    connect(ProjektionButtons, &QButtonGroup::idClicked, this, [this](int) { ProjektionGroupClick(); });

    GroupBox1 = new QGroupBox("stePreview", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(377, 8, 224, 181);
    PreviewWidget = new MapViewWidget(GroupBox1);
    PreviewWidget->setObjectName("PreviewImage");
    PreviewWidget->setGeometry(6, 20, PreviewWidth, PreviewHeight);
    PreviewWidget->setFrameShape(QFrame::NoFrame);
    PreviewWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PreviewWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PreviewWidget->ChessboardBackground = true;
    PreviewImage.ObjectInteraction = false;
    PreviewImage.BackgroundColor = clWhite;
    PreviewWidget->SetSurface(&PreviewImage);

    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    OKButton->setGeometry(377, 200, 70, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(454, 200, 70, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    HelpButton = new QPushButton("ste&Help", this);
    HelpButton->setObjectName("HelpButton");
    HelpButton->setGeometry(531, 200, 70, 25);
    HelpButton->setAutoDefault(false);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowWindowHelp(this); });
    SetHelpContext(this, ProjectionHelpContext);
}

TMapProjectionForm::~TMapProjectionForm()
{
    // PreviewImage is a member and is destroyed before the base class deletes the child widgets,
    // so the view has to let go of it first.
    PreviewWidget->SetSurface(nullptr);
    DoneMapSettings(working_);
}

uint8_t TMapProjectionForm::ItemToProjection(int32_t item)
{
    // Everything outside 0 to 4 gives the conic, including the -1 that checkedId returns when no
    // button is checked.
    if (item < 0 || item > 4)
        return EquidistantConicProjection;
    return ProjectionItems[static_cast<size_t>(item)].Projection;
}

int32_t TMapProjectionForm::ProjectionToItem(uint8_t projection)
{
    // Only the first five rows are searched. The conic and any unknown value fall through to 5, so
    // the result is always a valid button id.
    for (int32_t i = 0; i < 5; ++i)
        if (ProjectionItems[static_cast<size_t>(i)].Projection == projection)
            return i;
    return 5;
}

bool TMapProjectionForm::Execute(TMapSettingsHolder& settings)
{
    // Releases what the constructor or the previous run left in working_ before it is set up
    // again.
    DoneMapSettings(working_);
    InitMapSettings(working_);
    AssignMapSettings(working_, settings);
    PreviewWidget->ChessboardCell = 6;
    // The list comes first because it sets and clears updating_, and UpdatePreview does nothing
    // while that flag is set.
    FillProjectionList();
    UpdatePreview();
    bool accepted = false;
    platform::CentreOnMainWindow(this);
    if (exec() == QDialog::Accepted) {
        // UpdatePreview puts the unlimited record back after drawing, so the limits have to be
        // applied again here for the final projection.
        ApplyExtentLimits(working_.Rec);
        AssignMapSettings(settings, working_);
        accepted = true;
    }
    // Leaves working_ empty but initialised, which the next run and the destructor rely on.
    DoneMapSettings(working_);
    InitMapSettings(working_);
    return accepted;
}

void TMapProjectionForm::FillProjectionList()
{
    // While this is set, ProjektionGroupClick and UpdatePreview return at once, so filling the
    // list can neither change the projection nor draw.
    updating_ = true;
    for (int32_t i = 0; i < static_cast<int32_t>(ProjectionItems.size()); ++i)
        ProjektionButtons->button(i)->setText(
            QString::fromStdString(Translate(ProjectionItems[static_cast<size_t>(i)].Key)));
    ProjektionButtons->button(ProjectionToItem(working_.Rec.Projection))->setChecked(true);
    updating_ = false;
}

void TMapProjectionForm::ProjektionGroupClick()
{
    if (updating_)
        return;
    working_.Rec.Projection = ItemToProjection(ProjektionButtons->checkedId());
    UpdatePreview();
}

void TMapProjectionForm::UpdatePreview()
{
    if (updating_)
        return;
    platform::ShowBusyCursor();
    // The limits show in the preview only; the working record keeps the user's extract until OK.
    const TMapSettingsRec kept = working_.Rec;
    try {
        ApplyExtentLimits(working_.Rec);
        const TMapViewGeometry size{PreviewWidth, PreviewHeight, PreviewImage.BitmapWidth(),
                                    PreviewImage.BitmapHeight()};
        // An empty DrawPreview draws nothing, and its bool result is not used.
        if (DrawPreview)
            DrawPreview(PreviewImage, size, working_);
    } catch (...) {
        // Any exception from the limits or the drawing ends here. The record and the cursor are
        // restored, so the dialog stays usable and another projection can be picked.
        working_.Rec = kept;
        platform::ShowDefaultCursor();
        PreviewWidget->UpdateScrollRanges();
        PreviewWidget->viewport()->update();
        return;
    }
    working_.Rec = kept;
    PreviewWidget->UpdateScrollRanges();
    PreviewWidget->viewport()->update();
    platform::ShowDefaultCursor();
}

TMapProjectionForm& MapProjectionForm()
{
    // Held by reference, so the assignment below fills the shared static pointer.
    auto& form = TheForm();
    if (!form)
        form = std::make_unique<TMapProjectionForm>();
    return *form;
}

// References obtained earlier are invalid after this; the next MapProjectionForm() call builds a
// new dialog.
void FreeMapProjectionForm() { TheForm().reset(); }
