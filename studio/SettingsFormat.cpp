/*
 * Keeps the size and rate edits in step with two lists of standard values. Fill loads the settings
 * and builds the lists; afterwards a list choice writes into the edits, and a typed size sets the
 * size list back to its first entry. That first entry stands for a free value, so standard entry k
 * of the output sits at list index k + 1. Limits are applied when an edit loses the focus and
 * again when a value is read, so callers of the getters get usable numbers even during typing.
 */
#include "studio/SettingsFormat.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "core/settings/Localization.h"
#include "studio/AnimationSettings.h"
#include "studio/AnimationOutput.h"

namespace {

// A number typed with the user's decimal separator or a point; blanks are ignored.
bool ReadNumber(QString text, double& value)
{
    text.remove(QLatin1Char(' '));
    text.replace(QLocale::system().decimalPoint(), QLatin1String("."));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

TSettingsFormatFrame::TSettingsFormatFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("FormatFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    auto addRow = [&](int row, const char* label, QWidget* edit, const char* unit, QComboBox* box) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(unit, this), row, 2);
        if (box)
            grid->addWidget(box, row, 3);
    };
    WidthEdit = new QSpinBox(this);
    WidthEdit->setObjectName("WidthEdit");
    // Values under MinWidth are let through during typing; WidthEditExit and GetSize raise them.
    WidthEdit->setRange(0, 10000);
    HeightEdit = new QSpinBox(this);
    HeightEdit->setObjectName("HeightEdit");
    HeightEdit->setRange(0, 5000);
    FrameRateEdit = new QLineEdit(this);
    FrameRateEdit->setObjectName("FrameRateEdit");
    SizeBox = new QComboBox(this);
    SizeBox->setObjectName("SizeBox");
    SizeBox->setMaxVisibleItems(12);
    FrameRateBox = new QComboBox(this);
    FrameRateBox->setObjectName("FrameRateBox");
    FrameRateBox->setMaxVisibleItems(12);
    addRow(0, "steWidth_dp", WidthEdit, "ste(Pixel)", SizeBox);
    addRow(1, "steHeight_dp", HeightEdit, "ste(Pixel)", nullptr);
    addRow(2, "steFrameRate_dp", FrameRateEdit, "stePicturesPerSecond", FrameRateBox);
    grid->setColumnStretch(3, 1);
    for (QWidget* w : {static_cast<QWidget*>(WidthEdit), static_cast<QWidget*>(HeightEdit),
                       static_cast<QWidget*>(FrameRateEdit)})
        w->installEventFilter(this);
    // valueChanged also fires for setValue in code, which is why SizeEdited checks writingSize_.
    // The activated signals of the lists come from the user only.
    connect(WidthEdit, &QSpinBox::valueChanged, this, [this] { SizeEdited(); });
    connect(HeightEdit, &QSpinBox::valueChanged, this, [this] { SizeEdited(); });
    connect(SizeBox, &QComboBox::activated, this, &TSettingsFormatFrame::SizeBoxSelect);
    connect(FrameRateBox, &QComboBox::activated, this, &TSettingsFormatFrame::FrameRateBoxSelect);
}

bool TSettingsFormatFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == WidthEdit)
            WidthEditExit();
        else if (watched == HeightEdit)
            HeightEditExit();
        else if (watched == FrameRateEdit)
            FrameRateEditExit();
    }
    // The event is passed on, so the edit still does its own work on losing the focus.
    return QFrame::eventFilter(watched, event);
}

void TSettingsFormatFrame::Fill(TAnimationSettings& settings, const TAnimationOutput& output, bool adoptFormatRate)
{
    settings_ = &settings;
    output_ = &output;
    SetSize(settings.Width, settings.Height);

    QStringList formats;
    output.ListFormats(formats);
    SizeBox->clear();
    SizeBox->addItem(QString::fromStdString(Translate("steAdjusted")));
    SizeBox->addItems(formats);
    double rate = settings.Duration.FrameRate;
    // FindFormat's result is used as a list index as it stands, with 0 for the free entry. rate
    // goes in as the settings' rate and may come back as that of the format; it reaches the
    // settings only with adoptFormatRate.
    SizeBox->setCurrentIndex(output.FindFormat(settings.Width, settings.Height, adoptFormatRate, rate));
    if (adoptFormatRate)
        settings.Duration.FrameRate = rate;
    SetFrameRate(rate);

    QStringList rates;
    output.ListFrameRates(rates);
    FrameRateBox->clear();
    FrameRateBox->addItem(QString::fromStdString(Translate("steAdjusted")));
    FrameRateBox->addItems(rates);
    FrameRateBox->setCurrentIndex(output.FindFrameRate(rate));
    UpdateRateEdit();
}

void TSettingsFormatFrame::GetSize(int32_t& width, int32_t& height) const
{
    // Raises the results without touching the edits: 5 x 3 is returned as 20 x 10 while the user's
    // text stays.
    width = std::max(WidthEdit->value(), MinWidth);
    height = std::max(HeightEdit->value(), MinHeight);
}

void TSettingsFormatFrame::SetSize(int32_t width, int32_t height)
{
    // The flag covers both writes; otherwise the first setValue would already set SizeBox to the
    // free entry.
    writingSize_ = true;
    WidthEdit->setValue(width);
    HeightEdit->setValue(height);
    writingSize_ = false;
}

double TSettingsFormatFrame::GetFrameRate() const
{
    double rate = 0;
    // Text that can't be read counts as 0 and so ends at 1; a typed 250 gives 100.
    if (!ReadNumber(FrameRateEdit->text(), rate))
        rate = 0;
    return std::clamp(rate, 1.0, 100.0);
}

void TSettingsFormatFrame::SetFrameRate(double rate)
{
    FrameRateEdit->setText(QString::fromStdString(FrameRateText(rate)));
}

// The rate can be typed only while the list stands on its free entry, so a standard rate and the
// text can't drift apart.
void TSettingsFormatFrame::UpdateRateEdit() { FrameRateEdit->setEnabled(FrameRateBox->currentIndex() == 0); }

void TSettingsFormatFrame::WidthEditExit()
{
    // The spin box has already read its text (a text that is no number keeps 0).
    WidthEdit->interpretText();
    // The flag goes up after the text was read, so a newly read number still counts as typed,
    // while the correction from 5 to 20 does not.
    writingSize_ = true;
    WidthEdit->setValue(std::max(WidthEdit->value(), MinWidth));
    writingSize_ = false;
}

void TSettingsFormatFrame::HeightEditExit()
{
    HeightEdit->interpretText();
    writingSize_ = true;
    HeightEdit->setValue(std::max(HeightEdit->value(), MinHeight));
    writingSize_ = false;
}

void TSettingsFormatFrame::FrameRateEditExit()
{
    const double rate = GetFrameRate();
    // Writes the limited rate back, so the edit shows the same value that the signal reports.
    SetFrameRate(rate);
    emit FrameRateChanged(rate);
}

void TSettingsFormatFrame::SizeEdited()
{
    if (!writingSize_)
        SizeBox->setCurrentIndex(0);
}

void TSettingsFormatFrame::SizeBoxSelect(int index)
{
    if (index > 0 && output_) {
        int32_t width = 0, height = 0;
        double rate = 0;
        output_->GetFormat(index - 1, width, height, rate);
        SetSize(width, height);
        // A rate of 0 means that the format sets none, and the current one stays. Setting the
        // index in code doesn't emit activated, so FrameRateBoxSelect does not run; the signal is
        // emitted here and UpdateRateEdit is called below.
        if (rate != 0) {
            SetFrameRate(rate);
            FrameRateBox->setCurrentIndex(output_->FindFrameRate(rate));
            emit FrameRateChanged(rate);
        }
    }
    UpdateRateEdit();
}

void TSettingsFormatFrame::FrameRateBoxSelect(int index)
{
    // The free entry keeps the current text and just unlocks the edit.
    if (index > 0 && output_)
        SetFrameRate(output_->GetFrameRate(index - 1));
    UpdateRateEdit();
    if (settings_)
        settings_->Duration.FrameRate = GetFrameRate();
    emit FrameRateChanged(GetFrameRate());
}
