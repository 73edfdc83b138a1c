/*
 * Runs the dialog that edits a map's pixel size, its fit or fixed switch and its pixel aspect.
 * Execute loads the caller's settings into settings_, shows them in the embedded TMapSizeFrame and
 * gives the frame a pointer to the record. The frame handles the editing, and on OK its controls
 * are read back into the record, which is then assigned to the caller's settings. The one shared
 * instance is reset before and after each run.
 */
#include "editor/MapSizeForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "ui/HelpKey.h"
#include "core/settings/MapSize.h"
#include "editor/MapSizeFrame.h"
#include "editor/MapSizeRules.h"
#include "editor/ScreenResolution.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int32_t MapSizeHelpContext = 50;

std::unique_ptr<TMapSizeForm>& TheForm()
{
    static std::unique_ptr<TMapSizeForm> form;
    return form;
}

} // namespace

TMapViewGeometry DialogMapView()
{
    if (HasMainMapView())
        return MainMapViewGeometry();
    return {StudioStartMapWidth + 4, StudioStartMapHeight + 4, 0, 0};
}

TMapSizeForm::TMapSizeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapSizeForm");
    setWindowTitle("steMapsize");
    setFixedSize(380, 244);
    // The destructor and Execute both release settings_ first, so it must be initialised here.
    InitMapSettings(settings_);

    SizeBox = new QGroupBox("steMapsize(Pixel)", this);
    SizeBox->setObjectName("SizeBox");
    SizeBox->setGeometry(8, 8, 364, 196);
    MapSizeFrame = new TMapSizeFrame(SizeBox);
    MapSizeFrame->move(8, 20);

    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    OKButton->setGeometry(146, 212, 72, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    CancelButton->setGeometry(223, 212, 72, 25);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    HelpButton = new QPushButton("ste&Help", this);
    HelpButton->setObjectName("HelpButton");
    HelpButton->setAutoDefault(false);
    HelpButton->setGeometry(300, 212, 72, 25);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowWindowHelp(this); });
    SetHelpContext(this, MapSizeHelpContext);
}

TMapSizeForm::~TMapSizeForm() { DoneMapSettings(settings_); }

bool TMapSizeForm::Execute(TMapSettingsHolder& settings)
{
    DoneMapSettings(settings_);
    InitMapSettings(settings_);
    AssignMapSettings(settings_, settings);
    // A reference into settings_, so the pixel aspect the frame writes while refitting lands in
    // the working record and not in the caller's.
    TMapSettingsRec& s = settings_.Rec;
    TMapSizeFrame& frame = *MapSizeFrame;
    // The buttons are set before Setup, since Setup computes the size limits from whichever is
    // checked. If both flags are stored, the later call wins and the fixed size is shown.
    frame.FitSizeToExtractRadioButton->setChecked(s.FitToExtract != 0);
    frame.FixSizeRadioButton->setChecked(s.FixedSize != 0);
    if (!s.FitToExtract && !s.FixedSize) {
        // Neither switch stored: the radio buttons cannot show that, so neither is shown.
        frame.FitSizeToExtractRadioButton->setAutoExclusive(false);
        frame.FitSizeToExtractRadioButton->setChecked(false);
        frame.FitSizeToExtractRadioButton->setAutoExclusive(true);
    }
    // Setup clears and refills both lists, so their selections can only be made after it.
    frame.Setup(View(), &s);
    frame.SizeComboBox->setCurrentIndex(0);
    frame.PSVComboBox->setCurrentIndex(0);
    // The sum is made in 64 bits so that two large 32-bit values cannot overflow. A map of 780
    // with a margin of 20 shows as 800 and comes back on OK as width 800 with margin 0.
    frame.WidthEdit->setText(QString::number(int64_t(s.MapWidth) + s.MarginX));
    frame.HeightEdit->setText(QString::number(int64_t(s.MapHeight) + s.MarginY));
    frame.PSVEdit->setText(FormatPixelAspect(s.PixelAspect));
    // Any aspect other than exactly 1 is shown as a value of one's own, the last list entry, even
    // if a listed aspect has the same ratio.
    if (s.PixelAspect != 1.0) {
        frame.PSVComboBox->setCurrentIndex(frame.PSVComboBox->count() - 1);
        frame.PSVEdit->setEnabled(true);
    } else {
        frame.PSVEdit->setEnabled(false);
    }
    // Writing the edits above ran their change handlers, which marked an edit as pending although
    // the user typed nothing.
    frame.WidthPending = false;
    frame.HeightPending = false;

    bool accepted = false;
    platform::CentreOnMainWindow(this);
    if (exec() == QDialog::Accepted) {
        // Pressing Enter accepts the dialog while an edit still has the focus, so its value has
        // not been clamped yet. This must come before the sizes are read.
        frame.CommitPendingEdits();
        s.MapWidth = frame.MapWidth();
        s.MapHeight = frame.MapHeight();
        s.MarginX = 0;
        s.MarginY = 0;
        s.FitToExtract = frame.FitSizeToExtractRadioButton->isChecked() ? 1 : 0;
        s.FixedSize = frame.FixSizeRadioButton->isChecked() ? 1 : 0;
        s.PixelAspect = PixelAspectOfText(frame.PSVEdit->text());
        AssignMapSettings(settings, settings_);
        accepted = true;
    }
    DoneMapSettings(settings_);
    InitMapSettings(settings_);
    return accepted;
}

TMapSizeForm& MapSizeForm()
{
    auto& form = TheForm();
    if (!form)
        form = std::make_unique<TMapSizeForm>();
    return *form;
}

void FreeMapSizeForm() { TheForm().reset(); }
