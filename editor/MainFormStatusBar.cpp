/*
 * Lays out the status line and turns the map's size and pixel aspect into the text and hint of the
 * size panel.
 */
#include "editor/MainFormStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include "core/settings/Localization.h"
#include "core/settings/TextFormatting.h"

// The aspect is added only if it is not exactly 1. It is written with the fewest digits that
// identify the number and with the locale's decimal sign, so 1.25 reads 1,25 under a German
// locale.
std::string MapSizeText(int32_t width, int32_t height, double pixelAspect)
{
    std::string text = FormatSizeText(width, height);
    if (pixelAspect != 1.0)
        text += "   (" + QLocale().toString(pixelAspect, 'g', QLocale::FloatingPointShortest).toStdString() + ")";
    return text;
}

const char* MapSizeHintKey(double pixelAspect)
{
    return pixelAspect != 1.0 ? "steMapSizeInPixelAspectRatio" : "steMapSizeInPixel";
}

TMainFormStatusFrame::TMainFormStatusFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("StatusFrame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    InfoPanel = new QLabel(this);
    InfoPanel->setObjectName("InfoPanel");
    InfoPanel->setFrameShape(QFrame::Panel);
    InfoPanel->setFrameShadow(QFrame::Sunken);
    InfoPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MapSizePanel = new QLabel(this);
    MapSizePanel->setObjectName("MapSizePanel");
    MapSizePanel->setFrameShape(QFrame::Panel);
    MapSizePanel->setFrameShadow(QFrame::Sunken);
    MapSizePanel->setAlignment(Qt::AlignCenter);
    MapSizePanel->setMinimumWidth(110);
    MapSizePanel->setToolTip("steMapSizeInPixel");
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    // The bar counts in percent, so callers report progress from 0 to 100.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    layout->addWidget(InfoPanel);
    layout->addWidget(MapSizePanel);
    // With the only stretch factor in the row, the progress bar takes the width the two labels
    // leave over.
    layout->addWidget(ProgressBar, 1);
    setFixedHeight(24);
}

void TMainFormStatusFrame::ClearStatusText() { InfoPanel->clear(); }

void TMainFormStatusFrame::SetStatusText(const std::string& text) { InfoPanel->setText(QString::fromStdString(text)); }

QString TMainFormStatusFrame::StatusText() const { return InfoPanel->text(); }

// Text and hint are set together, so the hint mentions the aspect ratio exactly when the text
// shows one.
void TMainFormStatusFrame::SetMapSize(int32_t width, int32_t height, double pixelAspect)
{
    MapSizePanel->setText(QString::fromStdString(MapSizeText(width, height, pixelAspect)));
    MapSizePanel->setToolTip(QString::fromStdString(Translate(MapSizeHintKey(pixelAspect))));
}

// A negative result from the caller's layout arithmetic is raised to 0.
void TMainFormStatusFrame::SetInfoPanelWidth(int width) { InfoPanel->setFixedWidth(std::max(0, width)); }
