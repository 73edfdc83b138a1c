/*
 * Lets the user set a map's width, height and pixel aspect, and keeps these consistent. Typing
 * only normalises the text and marks that side as pending; leaving the edit, or
 * CommitPendingEdits, clamps the value and, when fitting to the extract, computes the other side
 * from it. Setup must be called first, as it supplies the view, the record and the list entries.
 * Changes to the aspect or the fit switch go through Refit, which renews the limits. For user
 * actions the frame's own handler runs before its signal is emitted, so a listener sees the
 * finished values.
 */
#include "editor/MapSizeFrame.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "core/settings/Localization.h"
#include "core/settings/MapSettingsRec.h"
#include "core/settings/MapSize.h"
#include "editor/ScreenResolution.h"
#include "platform/widgets/SpinButton.h"

namespace {

QString Tr(const char* key) { return QString::fromStdString(Translate(key)); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* key, QRect where)
{
    auto* label = new QLabel(key, parent);
    label->setObjectName(name);
    label->setGeometry(where);
    return label;
}

} // namespace

TMapSizeFrame::TMapSizeFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("MapSizeFrame");
    setFixedSize(348, 170);

    SizeComboBox = new QComboBox(this);
    SizeComboBox->setObjectName("SizeComboBox");
    SizeComboBox->setMaxVisibleItems(24);
    SizeComboBox->setGeometry(8, 4, 332, 24);

    WidthLabel = MakeLabel(this, "WidthLabel", "steWidth_dp", {8, 40, 70, 20});
    WidthEdit = new QLineEdit(this);
    WidthEdit->setObjectName("WidthEdit");
    WidthEdit->setGeometry(80, 38, 64, 24);
    WidthSpinButton = new TSpinButton(this);
    WidthSpinButton->setObjectName("WidthSpinButton");
    WidthSpinButton->setGeometry(144, 38, 16, 24);
    HeightLabel = MakeLabel(this, "HeightLabel", "steHeight_dp", {8, 70, 70, 20});
    HeightEdit = new QLineEdit(this);
    HeightEdit->setObjectName("HeightEdit");
    HeightEdit->setGeometry(80, 68, 64, 24);
    HeightSpinButton = new TSpinButton(this);
    HeightSpinButton->setObjectName("HeightSpinButton");
    HeightSpinButton->setGeometry(144, 68, 16, 24);

    FitSizeToExtractRadioButton = new QRadioButton("steFitMapAspectToMapExtract", this);
    FitSizeToExtractRadioButton->setObjectName("FitSizeToExtractRadioButton");
    FitSizeToExtractRadioButton->setGeometry(8, 98, 332, 20);
    // Gives Fitting() a definite answer before a hosting dialog sets the buttons.
    FitSizeToExtractRadioButton->setChecked(true);
    FixSizeRadioButton = new QRadioButton("steFixMapSize", this);
    FixSizeRadioButton->setObjectName("FixSizeRadioButton");
    FixSizeRadioButton->setGeometry(8, 118, 332, 20);

    PSVLabel = MakeLabel(this, "PSVLabel", "stePixelAspectRatio_dp", {8, 144, 136, 20});
    PSVComboBox = new QComboBox(this);
    PSVComboBox->setObjectName("PSVComboBox");
    PSVComboBox->setGeometry(146, 142, 134, 24);
    PSVEdit = new QLineEdit("1", this);
    PSVEdit->setObjectName("PSVEdit");
    PSVEdit->setAlignment(Qt::AlignCenter);
    PSVEdit->setGeometry(288, 142, 52, 24);
    // A floating-point number: digits with one decimal separator.
    PSVEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}([.,][0-9]{0,6})?"), PSVEdit));

    // QLineEdit has no signal for gaining focus, so entering and leaving the edits is caught in
    // eventFilter.
    for (QLineEdit* edit : {WidthEdit, HeightEdit})
        edit->installEventFilter(this);
    PSVEdit->installEventFilter(this);

    // activated is sent only for a choice by the user. ToAdjustedSize and the dialogs can
    // therefore set the index in code without starting this handler.
    connect(SizeComboBox, &QComboBox::activated, this, [this] {
        SizeComboBoxChange();
        emit SizeComboBoxChanged();
    });
    connect(PSVComboBox, &QComboBox::activated, this, [this] {
        PSVComboBoxChange();
        emit PSVComboBoxChanged();
    });
    connect(FitSizeToExtractRadioButton, &QRadioButton::clicked, this, [this] {
        FitSizeToExtractRadioButtonClick();
        emit FitSizeToExtractClicked();
    });
    connect(FixSizeRadioButton, &QRadioButton::clicked, this, [this] {
        FixSizeRadioButtonClick();
        emit FixSizeClicked();
    });
    // textChanged also fires when the frame itself writes a new text, which is why SetWidth and
    // SetHeight clear the pending flags after writing.
    connect(WidthEdit, &QLineEdit::textChanged, this, [this] { WidthEditChange(); });
    connect(HeightEdit, &QLineEdit::textChanged, this, [this] { HeightEditChange(); });
    connect(WidthSpinButton, &TSpinButton::UpClicked, this, [this] {
        WidthSpinButtonUpClick();
        emit WidthSpinUp();
    });
    connect(WidthSpinButton, &TSpinButton::DownClicked, this, [this] {
        WidthSpinButtonDownClick();
        emit WidthSpinDown();
    });
    connect(HeightSpinButton, &TSpinButton::UpClicked, this, [this] {
        HeightSpinButtonUpClick();
        emit HeightSpinUp();
    });
    connect(HeightSpinButton, &TSpinButton::DownClicked, this, [this] {
        HeightSpinButtonDownClick();
        emit HeightSpinDown();
    });
}

bool TMapSizeFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == WidthEdit)
            WidthEditEnter();
        else if (watched == HeightEdit)
            HeightEditEnter();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == WidthEdit) {
            WidthEditExit();
            emit WidthEditLeft();
        } else if (watched == HeightEdit) {
            HeightEditExit();
            emit HeightEditLeft();
        } else if (watched == PSVEdit && PSVEdit->isEnabled()) {
            // A disabled edit is left alone, since its text then comes from the aspect list and
            // not from the user.
            PSVEditExit();
            emit PSVEditLeft();
        }
    }
    // The event is only observed and still passed on, so the edits keep their normal focus
    // behaviour.
    return QFrame::eventFilter(watched, event);
}

void TMapSizeFrame::Setup(const TMapViewGeometry& view, TMapSettingsRec* settings)
{
    // The record is kept by pointer, so it must outlive every later use of the frame or be
    // replaced by another Setup.
    view_ = view;
    settings_ = settings;
    WidthPending = false;
    HeightPending = false;
    // Entry 0 stands for a size that is not from the list: ToAdjustedSize selects it and
    // SizeComboBoxChange ignores it.
    QStringList sizes{Tr("steAdjusted")};
    AddScreenResolutionCaptions(sizes);
    SizeComboBox->clear();
    SizeComboBox->addItems(sizes);
    // Order matters: square pixels come first and the user's own value last, which other code
    // finds as count() - 1.
    QStringList aspects{Tr("steSquared")};
    AddPixelAspectCaptions(aspects);
    aspects << Tr("steAdjusted");
    PSVComboBox->clear();
    PSVComboBox->addItems(aspects);
    UpdateLimits();
}

bool TMapSizeFrame::Fitting() const { return FitSizeToExtractRadioButton->isChecked(); }

// The :: picks the free function; without it the name would find this member. It dereferences
// settings_, so callers test the pointer first.
double TMapSizeFrame::ExtractRatio() const { return ::ExtractRatio(*settings_); }

void TMapSizeFrame::UpdateLimits()
{
    // The 1.0 is only a filler for a missing record, as MapSizeLimits ignores the ratio when not
    // fitting.
    limits_ = MapSizeLimits(Fitting() && settings_, settings_ ? ExtractRatio() : 1.0);
}

void TMapSizeFrame::Refit()
{
    if (Fitting() && settings_) {
        // The aspect goes into the record first, because the fitted sizes and then the limits are
        // computed from that record.
        settings_->PixelAspect = PixelAspectOfText(PSVEdit->text());
        WidthEdit->setText(QString::number(FittedMapWidth(view_, *settings_)));
        HeightEdit->setText(QString::number(FittedMapHeight(view_, *settings_)));
    }
    UpdateLimits();
}

void TMapSizeFrame::CommitPendingEdits()
{
    // Only the edit pending now: leaving it writes the other side, which must not
    // then be taken for an edit of its own.
    const bool width = WidthPending;
    // Both flags are copied before either exit handler runs. The change and enter handlers set one
    // flag and clear the other, so normally at most one is set.
    const bool height = HeightPending;
    if (width)
        WidthEditExit();
    if (height)
        HeightEditExit();
}

int32_t TMapSizeFrame::MapWidth() const { return SizeTextValue(WidthEdit->text()); }
int32_t TMapSizeFrame::MapHeight() const { return SizeTextValue(HeightEdit->text()); }

void TMapSizeFrame::ToAdjustedSize()
{
    // A size that was typed or stepped no longer belongs to a list entry.
    if (SizeComboBox->currentIndex() != 0)
        SizeComboBox->setCurrentIndex(0);
}

// The side that follows is the frame's own writing, not an edit of the user's:
// neither edit is left pending, or committing it on OK would recompute the typed
// side from the rounded other one.
void TMapSizeFrame::SetWidth(int32_t width)
{
    // Clamping comes first so the height follows from the final width: at ratio 2, a width of 400
    // gives a height of 200. The fitted limits are chosen so that this height stays in range too.
    width = ClampMapSide(width, limits_.MinWidth, limits_.MaxWidth);
    WidthEdit->setText(QString::number(width));
    if (Fitting() && settings_)
        HeightEdit->setText(QString::number(HeightOfWidth(width, ExtractRatio())));
    // Must come after the setText calls, whose change handlers set these flags again.
    WidthPending = false;
    HeightPending = false;
}

void TMapSizeFrame::SetHeight(int32_t height)
{
    // The mirror of SetWidth: at ratio 2, a height of 200 gives a width of 400.
    height = ClampMapSide(height, limits_.MinHeight, limits_.MaxHeight);
    HeightEdit->setText(QString::number(height));
    if (Fitting() && settings_)
        WidthEdit->setText(QString::number(WidthOfHeight(height, ExtractRatio())));
    WidthPending = false;
    HeightPending = false;
}

void TMapSizeFrame::WidthEditChange()
{
    // No limits are applied while typing, or the first digit of a number could be raised to the
    // minimum at once. A number too large for 32 bits turns into 2147483647 and is clamped on
    // leaving.
    const QString digits = QString::number(SizeTextValue(WidthEdit->text()));
    if (WidthEdit->text() != digits)
        WidthEdit->setText(digits);   // runs this handler once more, with the clean text
    WidthPending = true;
    HeightPending = false;
}

void TMapSizeFrame::HeightEditChange()
{
    const QString digits = QString::number(SizeTextValue(HeightEdit->text()));
    if (HeightEdit->text() != digits)
        HeightEdit->setText(digits);
    HeightPending = true;
    WidthPending = false;
}

void TMapSizeFrame::WidthEditEnter()
{
    // Entering is enough to mark the width as pending, even if nothing is typed, so it becomes the
    // side that leads on commit.
    WidthPending = true;
    HeightPending = false;
}

void TMapSizeFrame::HeightEditEnter()
{
    HeightPending = true;
    WidthPending = false;
}

void TMapSizeFrame::WidthEditExit()
{
    SetWidth(MapWidth());
    ToAdjustedSize();
    WidthPending = false;
}

void TMapSizeFrame::HeightEditExit()
{
    SetHeight(MapHeight());
    ToAdjustedSize();
    HeightPending = false;
}

void TMapSizeFrame::WidthSpinButtonUpClick()
{
    SetWidth(MapWidth() + 1);
    ToAdjustedSize();
}

void TMapSizeFrame::WidthSpinButtonDownClick()
{
    // At the minimum width the clamp in SetWidth undoes the step, so the value stays put.
    SetWidth(MapWidth() - 1);
    ToAdjustedSize();
}

void TMapSizeFrame::HeightSpinButtonUpClick()
{
    SetHeight(MapHeight() + 1);
    ToAdjustedSize();
}

void TMapSizeFrame::HeightSpinButtonDownClick()
{
    SetHeight(MapHeight() - 1);
    ToAdjustedSize();
}

void TMapSizeFrame::SizeComboBoxChange()
{
    // Covers entry 0 and also -1, an empty selection.
    if (SizeComboBox->currentIndex() <= 0)
        return;
    int32_t width = 0, height = 0, aspectIndex = 0;
    double ratio = 1.0;
    // The entry is looked up by its caption; if no resolution matches, the controls stay as they
    // are.
    if (!FindScreenResolution(SizeComboBox->currentText(), width, height, aspectIndex, ratio))
        return;
    // A listed size has its own proportions, so fitting is switched off. Setting the button in
    // code sends no clicked signal, hence the explicit UpdateLimits, which must follow it to get
    // the unfitted limits.
    FixSizeRadioButton->setChecked(true);
    UpdateLimits();
    WidthEdit->setText(QString::number(width));
    HeightEdit->setText(QString::number(height));
    PSVComboBox->setCurrentIndex(aspectIndex);
    PSVEdit->setText(FormatPixelAspect(ratio));
    // Only the last entry, the user's own value, opens the edit. The record's aspect is not
    // written here; MapSizeForm reads it from the edit on OK.
    PSVEdit->setEnabled(PSVComboBox->currentIndex() == PSVComboBox->count() - 1);
}

void TMapSizeFrame::PSVComboBoxChange()
{
    const int index = PSVComboBox->currentIndex();
    // Choosing the user's own value keeps the current text as a starting point, while any other
    // entry overwrites and locks it.
    if (index == PSVComboBox->count() - 1) {
        PSVEdit->setEnabled(true);
    } else {
        PSVEdit->setText(FormatPixelAspect(PixelAspectOfListIndex(index)));
        PSVEdit->setEnabled(false);
    }
    Refit();
}

void TMapSizeFrame::PSVEditExit()
{
    // Parsing and formatting again shows the value actually used: an empty text, for example,
    // turns into the smallest allowed aspect.
    PSVEdit->setText(FormatPixelAspect(PixelAspectOfText(PSVEdit->text())));
    Refit();
}

void TMapSizeFrame::FitSizeToExtractRadioButtonClick()
{
    // The button is already checked when clicked arrives, so Refit finds Fitting() true and fills
    // the view.
    Refit();
    ToAdjustedSize();
}

// Fitting() is false by now, so Refit keeps both edits and only replaces the limits by the
// unfitted ones.
void TMapSizeFrame::FixSizeRadioButtonClick() { Refit(); }
