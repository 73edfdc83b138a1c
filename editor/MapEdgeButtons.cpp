/*
 * Builds, places, shows and applies the arrow buttons that nudge the borders of the map extract.
 * CreateEdgeButtons fills the shared EdgeButtons table, which the layout, hint, visibility and
 * stacking functions then walk, skipping empty entries. A click only calls the handler given at
 * creation; MoveMapEdge does the arithmetic, changing extract and size in a settings record
 * without drawing. Layout and visibility have to be run again when the view, the map size or the
 * settings change.
 */
#include "editor/MapEdgeButtons.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>
#include <string>

#include "core/graphics/Canvas.h"
#include "core/graphics/Drawing2D.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettings.h"
#include "core/settings/NumericHelpers.h"
#include "editor/WindowLayout.h"
#include "platform/MapViewSurface.h"
#include "platform/widgets/MapViewWidget.h"
#include "base/RangeError.h"

TEdgeButtonTable EdgeButtons;

namespace {

// A little short of the poles and the date line, so that rounding never hides
// a button that can still move.
constexpr double PoleLimit = 89.9999999999;
constexpr double DateLineLimit = 179.9999999999;

// Sizes smaller than this are not pulled in any further.
constexpr int32_t InwardMinimum = 50;

template <typename F>
void ForEachButton(F f)
{
    for (auto& edge : EdgeButtons)
        for (auto& direction : edge)
            for (auto& button : direction)
                if (button)
                    f(*button);
}

// An inward button carries the arrow of the opposite edge, so the two rows point apart. The
// triangle grows with the step, 4, 6 and 8 for steps 0 to 2, on a glyph 4 pixels smaller than the
// button each way (18 by 10 on the top edge).
QPixmap EdgeGlyph(int32_t edge, int32_t direction, int32_t step)
{
    const QSize size = EdgeButtonSize(edge);
    QImage glyph(size.width() - 4, size.height() - 4, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    TCanvas canvas(&glyph);
    const int32_t kind = direction == EdgeOutward ? edge : OppositeArrowKind(static_cast<uint8_t>(edge));
    FillTriangleRGB(canvas, kind, glyph.width() / 2, glyph.height() / 2, 2 * step + 4, TRGBRec{0, 0, 0});
    return QPixmap::fromImage(glyph);
}

int32_t RoundPixels(double x) { return checked::Round(x); }

} // namespace

TEdgeButton::TEdgeButton(int32_t edge, int32_t direction, int32_t step, QWidget* parent)
    : QToolButton(parent), Edge(edge), Direction(direction), Step(step)
{
    setMouseTracking(true);
}

void TEdgeButton::mouseMoveEvent(QMouseEvent* event)
{
    QToolButton::mouseMoveEvent(event);
    if (OnMouseMove)
        OnMouseMove(*this, event->position().toPoint());
}

int32_t EdgeStepPixels(int32_t step)
{
    switch (step) {
    case 1: return 5;
    case 2: return 20;
    default: return 1;
    }
}

QSize EdgeButtonSize(int32_t edge)
{
    return edge == EdgeTop || edge == EdgeBottom ? QSize(22, 14) : QSize(14, 22);
}

void CreateEdgeButtons(QWidget* mapView, std::function<void(TEdgeButton&)> onClick,
                       std::function<void(TEdgeButton&, QPoint)> onMouseMove)
{
    for (int32_t edge = 0; edge < 4; ++edge)
        for (int32_t direction = 0; direction < 2; ++direction)
            for (int32_t step = 0; step < 3; ++step) {
                // The view owns the button as its child; the table holds only a QPointer, which
                // turns null when the view deletes it.
                auto* button = new TEdgeButton(edge, direction, step, mapView);
                button->setObjectName(QString("EdgeButton%1%2%3").arg(edge).arg(direction).arg(step));
                button->setFixedSize(EdgeButtonSize(edge));
                const QPixmap glyph = EdgeGlyph(edge, direction, step);
                button->setIcon(glyph);
                button->setIconSize(glyph.size());
                button->setCursor(Qt::ArrowCursor);
                button->setFocusPolicy(Qt::NoFocus);
                button->hide();
                button->OnMouseMove = onMouseMove;
                // The button is also the connection's context, so the connection ends with it.
                // onClick is copied into the lambda because the parameter is gone by the time of a
                // click.
                QObject::connect(button, &QToolButton::clicked, button, [button, onClick] {
                    if (onClick)
                        onClick(*button);
                });
                EdgeButtons[edge][direction][step] = button;
            }
    SetEdgeButtonHints();
    LayoutEdgeButtons();
}

void SetEdgeButtonHints()
{
    for (auto& edge : EdgeButtons)
        for (auto& direction : edge)
            for (int32_t step = 0; step < 3; ++step)
                if (TEdgeButton* button = direction[step]) {
                    const std::string hint = Translate("steMoveMapEdge1") + std::to_string(EdgeStepPixels(step)) +
                                             Translate("steMoveMapEdge2");
                    button->setToolTip(QString::fromStdString(hint));
                }
}

void LayoutEdgeButtons()
{
    // The first entry stands for the whole table, as CreateEdgeButtons gives all buttons the same
    // parent.
    const TEdgeButton* any = EdgeButtons[0][0][0];
    if (!any || !any->parentWidget())
        return;
    const QWidget* view = any->parentWidget();
    int32_t vertMargin = 0;
    int32_t horzMargin = 0;
    if (const auto* mapView = qobject_cast<const MapViewWidget*>(view); mapView && mapView->Surface()) {
        // Clear of the scroll bars the map needs in this view.
        const MapViewSurface& surface = *mapView->Surface();
        // The size as shown on screen, zoom included, since that decides whether scroll bars are
        // needed.
        const QSize map = (QSizeF(surface.ContentSize()) * surface.ZoomFactor()).toSize();
        vertMargin = VertScrollBarMargin(view->size(), map.width(), map.height());
        horzMargin = HorzScrollBarMargin(view->size(), map.width(), map.height());
    }
    const int32_t w = view->width() - vertMargin - 4;
    const int32_t h = view->height() - horzMargin - 4;
    const int32_t cx = w / 2;
    const int32_t cy = h / 2;
    ForEachButton([&](TEdgeButton& b) {
        const int32_t bw = b.width();
        const int32_t bh = b.height();
        int32_t left = 0;
        int32_t top = 0;
        switch (b.Edge) {
        case EdgeTop: top = 10; left = cx; break;
        case EdgeBottom: top = h - 10 - bh; left = cx; break;
        case EdgeRight: top = cy; left = w - 10 - bw; break;
        default: top = cy; left = 10; break;
        }
        // Lines up the three steps along the edge with the middle one centred: at a width of 22,
        // steps 0, 1 and 2 start at cx - 33, cx - 11 and cx + 11.
        if (b.Edge == EdgeTop || b.Edge == EdgeBottom)
            left += (b.Step - 1) * bw - bw / 2;
        else
            top += (b.Step - 1) * bh - bh / 2;
        // The inner row lies one button further into the view, so the two rows touch without
        // overlapping.
        if (b.Direction == EdgeInward) {
            switch (b.Edge) {
            case EdgeTop: top += bh; break;
            case EdgeBottom: top -= bh; break;
            case EdgeRight: left -= bw; break;
            default: left += bw; break;
            }
        }
        b.move(left, top);
    });
}

bool EdgeButtonVisible(int32_t edge, int32_t direction, const TMapSettingsRec& s, bool fineAdjustmentVisible,
                       uint8_t toolMode)
{
    if (!fineAdjustmentVisible || toolMode != ToolExtract)
        return false;
    const bool vertical = edge == EdgeTop || edge == EdgeBottom;
    // Pulling in needs more than 50 pixels across the edge, which leaves at least 31 after the
    // largest step of 20.
    if (direction == EdgeInward)
        return (vertical ? s.MapHeight : s.MapWidth) > InwardMinimum;
    const TGeoBoundsRec& e = s.Extract;
    // For projections numbered below the azimuthal equal-area one, the rotated latitude must not
    // pass the limit either: with RotationLat -30, a LatMin of -60 already sits at the pole, so
    // the top outward button is hidden.
    const bool cylinderLike = s.Projection < AzimuthalEqualAreaProjection;
    switch (edge) {
    case EdgeTop: return e.LatMin > -PoleLimit && !(cylinderLike && e.LatMin + s.RotationLat < -PoleLimit);
    case EdgeBottom: return e.LatMax < PoleLimit && !(cylinderLike && e.LatMax + s.RotationLat > PoleLimit);
    default: break;
    }
    const bool inside = edge == EdgeRight ? e.LonMax < DateLineLimit : e.LonMin > -DateLineLimit;
    const double span = e.LonMax - e.LonMin;
    // Widest longitude spans for these projections, 270 and 180 degrees less a rounding allowance;
    // once reached, neither side can be pushed out further.
    const bool tooWide = (s.Projection == TimesProjection && span > 269.9999999999) ||
                         ((s.Projection == AzimuthalEqualAreaProjection || s.Projection == OrthographicProjection) &&
                          span > 179.9999999999);
    return inside && !tooWide;
}

void UpdateEdgeButtonVisibility(bool fineAdjustmentVisible)
{
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    const uint8_t mode = ProcessManager ? ProcessManager->ToolMode : static_cast<uint8_t>(ToolExtract);
    ForEachButton([&](TEdgeButton& b) {
        b.setVisible(EdgeButtonVisible(b.Edge, b.Direction, s, fineAdjustmentVisible, mode));
    });
}

void BringEdgeButtonsToFront(bool fineAdjustmentVisible)
{
    if (fineAdjustmentVisible)
        ForEachButton([](TEdgeButton& b) { b.raise(); });
}

void MoveMapEdge(int32_t edge, int32_t direction, int32_t step, TMapSettingsRec& settings)
{
    const int32_t totalWidth = settings.MapWidth + settings.MarginX;
    const int32_t totalHeight = settings.MapHeight + settings.MarginY;
    TMapSettingsRec s = settings;
    TGeoBoundsRec& e = s.Extract;
    const double t = SignOfFlag(direction != EdgeOutward) * EdgeStepPixels(step);
    if (edge == EdgeTop || edge == EdgeBottom) {
        // The step as a share of the map's height, applied to its degrees: 20 pixels on 500 for 50
        // degrees give 2 degrees, and 520 pixels for 52 degrees keep 0.1 degree per pixel. This
        // must be worked out before MapHeight changes.
        const double degrees = t / s.MapHeight * (e.LatMax - e.LatMin);
        if (edge == EdgeTop)
            e.LatMin -= degrees;
        else
            e.LatMax += degrees;
        s.MapHeight += static_cast<int32_t>(t);
    } else {
        const double degrees = t / s.MapWidth * (e.LonMax - e.LonMin);
        if (edge == EdgeRight)
            e.LonMax += degrees;
        else
            e.LonMin -= degrees;
        s.MapWidth += static_cast<int32_t>(t);
    }
    // Cuts an overshoot back together with its pixels. If that step took LatMin from -89 to -91,
    // the excess is 1 * 520 / 52 = 10 pixels, leaving 510 for 51 degrees. The size is reduced
    // first, while LatMin still holds the overshoot that the formula reads.
    if (e.LatMin < -90) {
        s.MapHeight -= RoundPixels((-90 - e.LatMin) * s.MapHeight / (e.LatMax - e.LatMin));
        e.LatMin = -90;
    }
    if (e.LatMax > 90) {
        s.MapHeight -= RoundPixels((e.LatMax - 90) * s.MapHeight / (e.LatMax - e.LatMin));
        e.LatMax = 90;
    }
    if (e.LonMin < -180) {
        s.MapWidth -= RoundPixels((-180 - e.LonMin) * s.MapWidth / (e.LonMax - e.LonMin));
        e.LonMin = -180;
    }
    if (e.LonMax > 180) {
        s.MapWidth -= RoundPixels((e.LonMax - 180) * s.MapWidth / (e.LonMax - e.LonMin));
        e.LonMax = 180;
    }
    settings = s;
    // The old margins are folded into MapWidth and MapHeight here, so the margins must be
    // recomputed before the map is drawn.
    if (settings.FixedSize) {
        settings.MapWidth = totalWidth;
        settings.MapHeight = totalHeight;
    }
}

void MoveMapEdge(const TEdgeButton& button, TMapSettingsRec& settings)
{
    for (int32_t edge = 0; edge < 4; ++edge)
        for (int32_t direction = 0; direction < 2; ++direction)
            for (int32_t step = 0; step < 3; ++step)
                if (EdgeButtons[edge][direction][step] == &button) {
                    MoveMapEdge(edge, direction, step, settings);
                    return;
                }
}
