#pragma once
// The map view of a studio pane: the view's model with the widget that shows
// it, and the steps of the pane's zoom bar (out and in by the square root of
// two, original size, fit into the view).
#include <memory>

class MapViewWidget;
class QWidget;
class TMapZoomFrame;
class TRGImage;

class TPaneMapView {
public:
    explicit TPaneMapView(QWidget* parent);
    ~TPaneMapView();
    TPaneMapView(const TPaneMapView&) = delete;
    TPaneMapView& operator=(const TPaneMapView&) = delete;

    TRGImage& Image() { return *image_; }
    const TRGImage& Image() const { return *image_; }
    MapViewWidget* Widget() const { return widget_; }

    // The zoom in percent (100: one map pixel per screen pixel).
    double Zoom() const;
    void SetZoom(double percent);
    void ZoomOut();
    void ZoomIn();
    void OneToOne();
    void FitIn();
    // The zoom at which the whole picture fills the view.
    double FitZoom() const;

    // With active: zoom out and in enabled, original size when the zoom is
    // not 100, fit when the rounded zoom and the rounded fit zoom differ by
    // more than 1. Without: all four disabled.
    void UpdateZoomButtons(TMapZoomFrame& frame, bool active) const;

private:
    std::unique_ptr<TRGImage> image_;
    MapViewWidget* widget_;
};
