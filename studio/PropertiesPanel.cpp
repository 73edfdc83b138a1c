/*
 * Builds the column of boxes and the zoom row, and turns the bar's value into a zoom factor. The
 * three zoom buttons only set the bar. Its valueChanged signal is the one source of ZoomChanged,
 * so listeners hear of a zoom in the same way whoever caused it and then ask for ZoomFactor.
 */
#include "studio/PropertiesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "studio/StandardBar.h"

TPropertiesPanelFrame::TPropertiesPanelFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("PanelFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 4);
    column->setSpacing(3);
    PropertyLabel = new QLabel("steProperty_dp", this);
    PropertyLabel->setObjectName("PropertyLabel");
    column->addWidget(PropertyLabel);
    PropertyBox = new QComboBox(this);
    PropertyBox->setObjectName("PropertyBox");
    column->addWidget(PropertyBox);
    column->addSpacing(6);
    ChronoLabel = new QLabel("steChronologicalSequence_dp", this);
    ChronoLabel->setObjectName("ChronoLabel");
    column->addWidget(ChronoLabel);
    ChronoBox = new QComboBox(this);
    ChronoBox->setObjectName("ChronoBox");
    ChronoBox->setMaxVisibleItems(7);
    column->addWidget(ChronoBox);
    FocusBox = new QCheckBox("stePreferedCameraFocus", this);
    FocusBox->setObjectName("FocusBox");
    FocusBox->hide();
    column->addWidget(FocusBox);
    column->addStretch(1);

    auto* bottom = new QFrame(this);
    bottom->setObjectName("BottomPanel");
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    ZoomOutButton = MakeStudioButton(bottom, "ZoomOutButton", "steScaleDown", 22, 22);
    ZoomBar = new QSlider(Qt::Horizontal, bottom);
    ZoomBar->setObjectName("ZoomBar");
    ZoomBar->setRange(0, 100);
    ZoomBar->setPageStep(ZoomStep);
    // Set before the signal is connected below, so building the panel announces no zoom.
    ZoomBar->setValue(DefaultZoom);
    row->addWidget(ZoomBar, 1);
    ZoomInButton = MakeStudioButton(bottom, "ZoomInButton", "steScaleUp", 22, 22);
    FitInButton = MakeStudioButton(bottom, "FitInButton", "steFit", 22, 22);
    // Buttons that came without an icon get a short text, so they are not blank.
    if (ZoomOutButton->icon().isNull())
        ZoomOutButton->setText("-");
    if (ZoomInButton->icon().isNull())
        ZoomInButton->setText("+");
    if (FitInButton->icon().isNull())
        FitInButton->setText("[ ]");
    column->addWidget(bottom);

    connect(ZoomOutButton, &QToolButton::clicked, this, &TPropertiesPanelFrame::ZoomOutButtonClick);
    connect(ZoomInButton, &QToolButton::clicked, this, &TPropertiesPanelFrame::ZoomInButtonClick);
    connect(FitInButton, &QToolButton::clicked, this, &TPropertiesPanelFrame::FitInButtonClick);
    connect(ZoomBar, &QSlider::valueChanged, this, [this] { emit ZoomChanged(); });
}

// The bar's ends give about 0.3 (1.5 to the power -3) at 0 and about 17 (1.5 to the power 7) at
// 100. Dividing as double keeps values between two steps distinct: 35 gives about 1.22.
double TPropertiesPanelFrame::ZoomFactor() const
{
    return std::pow(1.5, (ZoomBar->value() - DefaultZoom) / double(ZoomStep));
}

// The slider keeps the value within its range, so a step from 95 stops at 100. At 100 the value
// does not change and no ZoomChanged follows.
void TPropertiesPanelFrame::ZoomInButtonClick() { ZoomBar->setValue(ZoomBar->value() + ZoomStep); }

void TPropertiesPanelFrame::ZoomOutButtonClick() { ZoomBar->setValue(ZoomBar->value() - ZoomStep); }

void TPropertiesPanelFrame::FitInButtonClick() { ZoomBar->setValue(DefaultZoom); }
