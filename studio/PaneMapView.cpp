/*
 * Joins an image model to the widget that shows it: zoom changes go to the model, while the fit
 * factor is asked of the widget. The model is owned here, and the widget holds a bare pointer to
 * it.
 */
#include "studio/PaneMapView.h"

#include <QToolButton>

#include <cmath>

#include "core/graphics/MapView.h"
#include "platform/widgets/MapViewWidget.h"
#include "studio/PaneToolBars.h"

TPaneMapView::TPaneMapView(QWidget* parent)
    : image_(std::make_unique<TRGImage>()), widget_(new MapViewWidget(parent))
{
    widget_->setObjectName("MapImage");
    widget_->setFrameShape(QFrame::NoFrame);
    widget_->SetSurface(image_.get());
    widget_->setEnabled(false);
}

// The widget must still exist here. A pane's members go before its QWidget base deletes the
// children, so the widget is detached while both are alive.
TPaneMapView::~TPaneMapView() { widget_->SetSurface(nullptr); }

double TPaneMapView::Zoom() const { return image_->ZoomPercent(); }

void TPaneMapView::SetZoom(double percent) { image_->SetZoomPercent(percent); }

void TPaneMapView::ZoomOut() { SetZoom(Zoom() / std::sqrt(2.0)); }

void TPaneMapView::ZoomIn() { SetZoom(Zoom() * std::sqrt(2.0)); }

void TPaneMapView::OneToOne() { SetZoom(100.0); }

void TPaneMapView::FitIn() { image_->SetZoomFactor(widget_->FitZoomFactor()); }

double TPaneMapView::FitZoom() const { return widget_->FitZoomFactor() * 100.0; }

void TPaneMapView::UpdateZoomButtons(TMapZoomFrame& frame, bool active) const
{
    frame.ZoomOutButton->setEnabled(active);
    frame.ZoomInButton->setEnabled(active);
    frame.OneToOneButton->setEnabled(active && Zoom() != 100.0);
    // Zoom 100 with fit 101.4 rounds to a difference of 1, so the button is off; fit 101.6 gives 2
    // and turns it on.
    frame.FitInButton->setEnabled(active && std::abs(std::nearbyint(Zoom()) - std::nearbyint(FitZoom())) > 1.0);
}
