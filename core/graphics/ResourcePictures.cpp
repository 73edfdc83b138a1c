/*
 * Paints the program's small pictures in code: tool buttons at 24 x 24, cursors at 32 x 32 with a
 * hot spot, and four bitmaps set pixel by pixel. Three tables map names to drawing functions; a
 * public call finds the name, runs the function and gives an empty result when the name is
 * missing. Buttons and cursors are painted anew at each call, while a bitmap is kept after its
 * first drawing. Most shape helpers leave their pen and brush set on the shared painter, so the
 * order of calls within a drawing decides both colours and what covers what.
 */
#include "core/graphics/ResourcePictures.h"
#include "base/RangeError.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace {

// --- palette ---------------------------------------------------------------------

const QColor kInk(40, 44, 52);
const QColor kPaper(250, 250, 246);
const QColor kSea(70, 130, 200);
const QColor kLand(110, 170, 90);
const QColor kSand(225, 200, 120);
const QColor kAccent(210, 60, 50);
const QColor kGold(235, 180, 40);
const QColor kSteel(120, 130, 145);

using TDraw = std::function<void(QPainter&)>;

// Runs one drawing on a fresh transparent image. Antialiasing is switched on before the drawing is
// called, so a drawing that wants crisp edges must switch it off itself, as ResourceCursor does.
QImage PaintPicture(int w, int h, const TDraw& draw)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, whatever the drawing does not touch
    // would be garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    // Ends painting before the image is handed out, so that no painter is still active on it.
    p.end();
    return image;
}

QPen InkPen(double width = 1.2) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// --- shapes shared by several buttons -----------------------------------------------

void Page(QPainter& p, QRectF r)
{
    QPainterPath path;
    // The folded corner takes 30 percent of the width in both directions. For NewButton's page, 13
    // wide from x = 5.5 and y = 2.5, the fold is 3.9, so the top edge stops at x = 14.6 and the
    // right edge starts at y = 6.4.
    const double fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(kPaper);
    p.drawPath(path);
    // These two lines close the fold's triangle inside the outline, which has only the slanted
    // edge.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void MapSheet(QPainter& p, QRectF r)
{
    p.setPen(InkPen());
    p.setBrush(kSea);
    p.drawRect(r);
    // The coast is given in fractions of the sheet, so it scales with the rectangle. It leaves the
    // bottom edge at 15 percent of the width and comes back to it at the right corner.
    QPainterPath land;
    land.moveTo(r.left() + r.width() * 0.15, r.bottom());
    land.cubicTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.4, r.left() + r.width() * 0.5,
                 r.top() + r.height() * 0.05, r.left() + r.width() * 0.7, r.top() + r.height() * 0.35);
    land.cubicTo(r.left() + r.width() * 0.9, r.top() + r.height() * 0.6, r.right(), r.top() + r.height() * 0.7,
                 r.right(), r.bottom());
    land.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kLand);
    p.drawPath(land);
    // The frame is drawn a second time because the land covers its inner half along the bottom and
    // right edges. The brush must be off, or this rectangle would paint over the map.
    p.setPen(InkPen());
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void Magnifier(QPainter& p, QPointF centre, double radius)
{
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.75 radius right of and below the centre, about 1.06 radii away, so just
    // outside the rim. With centre (10, 10) and radius 6.5 it runs from 14.875 to 20.725 on both
    // axes, which stays inside a 24-pixel button.
    const QPointF handle = centre + QPointF(radius * 0.75, radius * 0.75);
    p.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
    p.setPen(InkPen(1.5));
    // An alpha of 220 lets a little of what was drawn before show through the lens. The lens comes
    // after the handle so that its rim lies over the handle's round cap.
    p.setBrush(QColor(220, 235, 250, 220));
    p.drawEllipse(centre, radius, radius);
}

void Plus(QPainter& p, QPointF c, double arm, const QColor& colour, double width)
{
    // Flat caps keep each bar exactly twice the arm long; round or square caps would add half the
    // pen width at both ends. Only the pen is changed, the brush stays as it was.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
    p.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
}

void Minus(QPainter& p, QPointF c, double arm, const QColor& colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
}

// A curved arrow turning left (undo) or, mirrored, right (redo).
void TurnArrow(QPainter& p, bool right)
{
    // The mirroring below changes the painter's transform, so the state is saved here and restored
    // at the end; otherwise later drawing would be mirrored too.
    p.save();
    if (right) {
        // Together the two calls map x to 24 - x, a reflection within the 24-pixel button. The
        // arrow's tip at x = 3 lands at x = 21.
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(19, 18);
    arc.cubicTo(20, 9, 12, 6, 7, 10);
    p.setPen(QPen(kSea.darker(130), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPolygonF head;
    head << QPointF(3, 7) << QPointF(10, 6) << QPointF(6.5, 13.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kSea.darker(130));
    p.drawPolygon(head);
    p.restore();
}

// Fills without an outline, so the corners lie exactly where given. The painter is left with no
// pen and this colour as its brush, so a caller that goes on to draw lines must set a pen again.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF() << a << b << c);
}

void PolylineWithNodes(QPainter& p, const QPolygonF& line, const QColor& node)
{
    p.setPen(QPen(kAccent, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    // The nodes come after the line so that their filled 4 x 4 squares, centred on the points,
    // cover its corners.
    p.setPen(InkPen(1.0));
    p.setBrush(node);
    for (const QPointF& pt : line)
        p.drawRect(QRectF(pt.x() - 2, pt.y() - 2, 4, 4));
}

// The figure "1" drawn with strokes (no font is needed).
void One(QPainter& p, double x, double top, double bottom)
{
    // Uses whatever pen the caller has set. The short stroke reaches 2.5 to the left of x, so the
    // figure takes its room on that side.
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawLine(QPointF(x, top), QPointF(x - 2.5, top + 2.5));
}

// --- tool-button pictures ------------------------------------------------------------

const std::map<QString, TDraw>& Buttons()
{
    // Built on the first call and constant from then on; an entry holds only the function, which
    // runs when its picture is asked for. Coordinates are those of a 24 x 24 image. Many edges lie
    // on halves because pixel 2 spans 2 to 3: a thin line at 2.5 fills that pixel instead of
    // spreading evenly over two. Names must differ by more than case, since the lookup ignores it
    // and returns the first match.
    static const std::map<QString, TDraw> table = {
        {"CitySearchButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kAccent);
             p.drawEllipse(QPointF(6, 6), 3.2, 3.2);
             // The lens overlaps the red dot, whose centre is about 7.1 away while the radii add
             // up to 8.7, so the dot has to be drawn before it.
             Magnifier(p, QPointF(11, 11), 5.5);
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             p.drawEllipse(QPointF(11, 11), 1.8, 1.8);
         }},
        {"CopyButton", [](QPainter& p) {
             Page(p, QRectF(3.5, 2.5, 11, 14));
             // The second page is offset by (6, 5) and hides part of the first, which is what
             // makes them read as a stack.
             Page(p, QRectF(9.5, 7.5, 11, 14));
         }},
        {"CutButton", [](QPainter& p) {
             p.setPen(QPen(kSteel.darker(140), 1.8, Qt::SolidLine, Qt::RoundCap));
             // The blades mirror each other about x = 12: 8 pairs with 16 and 15 with 9. The rings
             // at 7.5 and 16.5 follow the same axis.
             p.drawLine(QPointF(8, 3), QPointF(15, 15));
             p.drawLine(QPointF(16, 3), QPointF(9, 15));
             p.setPen(InkPen(1.6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(7.5, 18), 3.2, 3.2);
             p.drawEllipse(QPointF(16.5, 18), 3.2, 3.2);
         }},
        {"DeleteButton", [](QPainter& p) {
             p.setPen(QPen(kAccent, 3.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(6, 6), QPointF(18, 18));
             p.drawLine(QPointF(18, 6), QPointF(6, 18));
         }},
        {"HelpButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kSea);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             // The question mark is one stroked path of two joined curves plus a separate dot, so
             // it depends on no font. The brush is switched off for the path because drawPath
             // would otherwise fill the area of the hook.
             QPainterPath q;
             q.moveTo(8.8, 9.5);
             q.cubicTo(8.8, 5.5, 15.5, 5.5, 15.2, 9.5);
             q.cubicTo(15.0, 12.0, 12, 11.8, 12, 14.5);
             p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawPath(q);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(12, 17.6), 1.4, 1.4);
         }},
        {"MapExtractButton", [](QPainter& p) {
             MapSheet(p, QRectF(2.5, 4.5, 19, 15));
             // MapSheet leaves the ink pen set, so the white dashed one has to be chosen after it.
             // Qt counts dash lengths in pen widths, so a wider pen also stretches the dashes.
             p.setPen(QPen(Qt::white, 1.4, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(7.5, 8.5, 9, 7));
         }},
        {"MapSizeButton", [](QPainter& p) {
             MapSheet(p, QRectF(5.5, 6.5, 13, 11));
             p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(1.5, 3), QPointF(22.5, 3));
             p.drawLine(QPointF(1.5, 21), QPointF(22.5, 21));
             // The arrowheads cover the ends of the upper line, and Triangle removes the pen, so
             // both lines have to be drawn before.
             Triangle(p, QPointF(1, 3), QPointF(4, 1), QPointF(4, 5), kInk);
             Triangle(p, QPointF(23, 3), QPointF(20, 1), QPointF(20, 5), kInk);
         }},
        {"MapTypeButton", [](QPainter& p) {
             const QColor bands[] = {kSea, kLand, kSand, QColor(160, 110, 70)};
             // Four bands of 4.5 make 18, exactly the height of the frame drawn afterwards; a
             // further band would need a smaller height.
             for (int i = 0; i < 4; ++i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(bands[i]);
                 p.drawRect(QRectF(3, 3 + 4.5 * i, 18, 4.5));
             }
             p.setPen(InkPen());
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(3, 3, 18, 18));
         }},
        {"ModeExtractButton", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2, Qt::DashLine));
             // The red, green and blue values of kSea with an alpha of 60, written out here, so a
             // change of the palette colour does not reach it.
             p.setBrush(QColor(70, 130, 200, 60));
             p.drawRect(QRectF(4.5, 6.5, 15, 11));
             Plus(p, QPointF(12, 12), 4, kAccent, 1.6);
         }},
        {"ModeObjectButton", [](QPainter& p) {
             QPolygonF arrow;
             arrow << QPointF(6, 3) << QPointF(6, 19) << QPointF(10, 15) << QPointF(13, 21) << QPointF(15.5, 20)
                   << QPointF(12.5, 14) << QPointF(18, 14);
             p.setPen(InkPen(1.2));
             p.setBrush(Qt::white);
             p.drawPolygon(arrow);
         }},
        {"ModeScrollButton", [](QPainter& p) {
             p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
             // The shafts end at 4 and 20, inside the arrowheads, whose bases lie at 6 and 18 and
             // whose tips reach 1.5 and 22.5. The heads therefore hide the round caps.
             p.drawLine(QPointF(12, 4), QPointF(12, 20));
             p.drawLine(QPointF(4, 12), QPointF(20, 12));
             Triangle(p, QPointF(12, 1.5), QPointF(8.5, 6), QPointF(15.5, 6), kInk);
             Triangle(p, QPointF(12, 22.5), QPointF(8.5, 18), QPointF(15.5, 18), kInk);
             Triangle(p, QPointF(1.5, 12), QPointF(6, 8.5), QPointF(6, 15.5), kInk);
             Triangle(p, QPointF(22.5, 12), QPointF(18, 8.5), QPointF(18, 15.5), kInk);
         }},
        {"ModeZoomButton", [](QPainter& p) {
             // ZoomInButton is drawn with the same two calls; change both if they are to stay
             // alike.
             Magnifier(p, QPointF(10, 10), 6.5);
             Plus(p, QPointF(10, 10), 3.5, kInk, 1.6);
         }},
        {"NewButton", [](QPainter& p) { Page(p, QRectF(5.5, 2.5, 13, 19)); }},
        {"OneToOneButton", [](QPainter& p) {
             // One draws with the current pen, so this pen has to be set first. The dots of the
             // colon are filled shapes and need the pen off again.
             p.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::RoundCap));
             One(p, 7, 6, 18);
             One(p, 19, 6, 18);
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(12.5, 9.5), 1.3, 1.3);
             p.drawEllipse(QPointF(12.5, 15.5), 1.3, 1.3);
         }},
        {"OpenButton", [](QPainter& p) {
             p.setPen(InkPen());
             // The back of the folder is a darker gold and is drawn first; the front flap then
             // covers its lower part and shares its two bottom corners.
             p.setBrush(kGold.darker(115));
             QPainterPath back;
             back.moveTo(2.5, 19.5);
             back.lineTo(2.5, 5.5);
             back.lineTo(8.5, 5.5);
             back.lineTo(10.5, 7.5);
             back.lineTo(18.5, 7.5);
             back.lineTo(18.5, 19.5);
             back.closeSubpath();
             p.drawPath(back);
             QPolygonF front;
             front << QPointF(2.5, 19.5) << QPointF(6.5, 10.5) << QPointF(22.5, 10.5) << QPointF(18.5, 19.5);
             p.setBrush(kGold);
             p.drawPolygon(front);
         }},
        {"PasteButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(QColor(180, 130, 80));
             p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
             p.setBrush(kSteel);
             p.drawRect(QRectF(7.5, 2.5, 6, 4));
             // Drawn last so that the sheet overlaps the board. Page sets its own pen and brush,
             // so the steel brush of the clip does not carry over.
             Page(p, QRectF(10.5, 9.5, 10, 12));
         }},
        {"PathEditButton", [](QPainter& p) {
             PolylineWithNodes(p, QPolygonF() << QPointF(4, 18) << QPointF(9, 8) << QPointF(15, 15) << QPointF(20, 5),
                               Qt::white);
         }},
        {"PathNewButton", [](QPainter& p) {
             PolylineWithNodes(p, QPolygonF() << QPointF(3, 20) << QPointF(8, 11) << QPointF(13, 16), Qt::white);
             Plus(p, QPointF(18, 7), 4, kInk, 2.0);
         }},
        {"PictureButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(QColor(200, 225, 245));
             p.drawRect(QRectF(2.5, 4.5, 19, 15));
             p.setPen(Qt::NoPen);
             p.setBrush(kGold);
             p.drawEllipse(QPointF(16.5, 8.5), 2, 2);
             p.setBrush(kLand);
             // The hills start at x = 3 and end at 21, half a unit inside the frame, so they leave
             // most of the frame's stroke visible.
             p.drawPolygon(QPolygonF() << QPointF(3, 19) << QPointF(9, 10) << QPointF(13, 15) << QPointF(15, 13)
                                       << QPointF(21, 19));
         }},
        {"PrintButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             p.drawRect(QRectF(6.5, 2.5, 11, 7));
             p.setBrush(kSteel);
             p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
             // The lower sheet is drawn over the printer's body, from y = 14.5 while the body
             // reaches 17.5, so that it seems to come out of it.
             p.setBrush(kPaper);
             p.drawRect(QRectF(6.5, 14.5, 11, 7));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(90, 200, 90));
             p.drawEllipse(QPointF(18.5, 12), 1, 1);
         }},
        {"RedoButton", [](QPainter& p) { TurnArrow(p, true); }},
        {"SaveButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kSea.darker(120));
             p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
             p.setBrush(kPaper);
             p.drawRect(QRectF(6.5, 3.5, 11, 7));
             p.setBrush(kSteel);
             p.drawRect(QRectF(7.5, 14.5, 9, 6));
         }},
        {"StudioButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kInk);
             p.drawRect(QRectF(2.5, 5.5, 19, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             // Five holes at a pitch of 3.6 start at x = 4 and the last one ends at 4 + 14.4 + 1.8
             // = 20.2, inside the strip, which ends at 21.5. A change of count or pitch has to
             // keep that bound.
             for (int i = 0; i < 5; ++i) {
                 p.drawRect(QRectF(4 + 3.6 * i, 6.5, 1.8, 1.8));
                 p.drawRect(QRectF(4 + 3.6 * i, 15.7, 1.8, 1.8));
             }
             p.setBrush(kSea);
             p.drawRect(QRectF(4.5, 9.5, 15, 5));
         }},
        {"SymbolButton", [](QPainter& p) {
             p.setPen(QPen(kInk, 2.0));
             p.setBrush(kAccent);
             p.drawEllipse(QPointF(12, 12), 7, 7);
         }},
        {"TextButton", [](QPainter& p) {
             p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF() << QPointF(5, 20) << QPointF(12, 3.5) << QPointF(19, 20));
             // At y = 14 the legs stand near x = 7.5 and 16.5, so the bar from 8 to 16 meets them
             // with its round caps.
             p.drawLine(QPointF(8, 14), QPointF(16, 14));
         }},
        {"UndoButton", [](QPainter& p) { TurnArrow(p, false); }},
        // The studio's buttons.
        {"FilmButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kInk);
             p.drawRect(QRectF(5.5, 2.5, 13, 19));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             // The same five-hole pattern as in StudioButton, turned upright: the holes run from y
             // = 4 to 20.2 in a strip that ends at 21.5.
             for (int i = 0; i < 5; ++i) {
                 p.drawRect(QRectF(6.5, 4 + 3.6 * i, 1.8, 1.8));
                 p.drawRect(QRectF(15.7, 4 + 3.6 * i, 1.8, 1.8));
             }
             p.setBrush(kAccent);
             // The red band from 9.5 to 14.5 fits between the hole columns, which end at 8.3 and
             // begin again at 15.7.
             p.drawRect(QRectF(9.5, 4.5, 5, 15));
         }},
        {"SettingsButton", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kSteel.darker(120));
             for (int i = 0; i < 8; ++i) {
                 // Each tooth is drawn pointing up about the origin, then moved and turned into
                 // place. Without the save and restore the shifts and turns would add up from one
                 // tooth to the next.
                 p.save();
                 p.translate(12, 12);
                 p.rotate(45.0 * i);
                 p.drawRect(QRectF(-1.8, -10, 3.6, 5));
                 p.restore();
             }
             p.setPen(InkPen());
             // Still filled with the steel brush set before the loop. The teeth reach from radius
             // 5 to 10, so this disc of radius 6.5 hides their inner ends.
             p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
         }},
        {"RefreshButton", [](QPainter& p) {
             p.setPen(QPen(kLand.darker(130), 2.6, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three
             // o'clock. The arc runs from 60 to 340 degrees and leaves a gap of 80 on the right.
             // Its start lies near (16, 5), where the arrowhead is placed over it.
             p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
             Triangle(p, QPointF(15, 1.5), QPointF(20, 6.5), QPointF(13.5, 8.5), kLand.darker(130));
         }},
        {"OrmelindButton", [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kSea);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             p.setPen(Qt::NoPen);
             p.setBrush(kLand);
             // The land is laid on the sea disc first; the white meridian ellipse and the equator
             // line then run across both.
             p.drawEllipse(QPointF(9, 10), 4.5, 3.5);
             p.drawEllipse(QPointF(15, 16), 3.5, 2.5);
             p.setPen(QPen(Qt::white, 0.8));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(12, 12), 4.5, 9.5);
             p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
         }},
        {"ZoomInButton", [](QPainter& p) {
             Magnifier(p, QPointF(10, 10), 6.5);
             Plus(p, QPointF(10, 10), 3.5, kInk, 1.6);
         }},
        {"ZoomOutButton", [](QPainter& p) {
             Magnifier(p, QPointF(10, 10), 6.5);
             Minus(p, QPointF(10, 10), 3.5, kInk, 1.6);
         }},
        {"ControlPlayButton", [](QPainter& p) {
             Triangle(p, QPointF(7, 4), QPointF(19, 12), QPointF(7, 20), kLand.darker(140));
         }},
        {"ControlStopButton", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             p.drawRect(QRectF(6, 6, 12, 12));
         }},
        {"ControlSkipBackwardButton", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // The bar needs the pen and brush set above, since Triangle sets its own only when it
             // is called. The second triangle's tip at x = 13 reaches half a unit into the first,
             // whose base is at 13.5, so no gap shows between them.
             p.drawRect(QRectF(4, 6, 2.5, 12));
             Triangle(p, QPointF(6.5, 12), QPointF(13.5, 6), QPointF(13.5, 18), kInk);
             Triangle(p, QPointF(13, 12), QPointF(20, 6), QPointF(20, 18), kInk);
         }},
        {"ControlSkipForwardButton", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // ControlSkipBackwardButton mirrored by x to 24 - x: its bar from 4 to 6.5 becomes
             // 17.5 to 20. Keep the two in step when moving a point.
             p.drawRect(QRectF(17.5, 6, 2.5, 12));
             Triangle(p, QPointF(17.5, 12), QPointF(10.5, 6), QPointF(10.5, 18), kInk);
             Triangle(p, QPointF(11, 12), QPointF(4, 6), QPointF(4, 18), kInk);
         }},
        {"ControlReverseButton", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawRect(QRectF(15, 6, 2.5, 12));
             Triangle(p, QPointF(6, 12), QPointF(14, 6), QPointF(14, 18), kInk);
         }},
        {"ControlForwardButton", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // The mirror image of ControlReverseButton, whose bar from 15 to 17.5 becomes 6.5 to
             // 9 here.
             p.drawRect(QRectF(6.5, 6, 2.5, 12));
             Triangle(p, QPointF(18, 12), QPointF(10, 6), QPointF(10, 18), kInk);
         }},
    };
    return table;
}

// --- bitmaps -------------------------------------------------------------------------

// A grey sphere lit from the upper left over the background grey: a highlight
// near a third of the width and height, mid grey at the centre, dark toward the
// lower right. Rim pixels blend toward the background by their coverage
// (4 x 4 samples); inside pixels do not depend on the background.
QImage Ball(int background)
{
    constexpr int kSide = 256;
    // The middle between the first and last pixel centres, 0 and 255. With a radius of 125 the
    // sphere spans 2.5 to 252.5, so a narrow margin of background remains on each side.
    constexpr double kCentre = 127.5;
    constexpr double kRadius = 125.0;
    // The light's direction; y grows downward in an image, so negative x and y mean upper left.
    const double lx = -0.5, ly = -0.5, lz = 0.7071;
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    // Half vector between the light and the viewer (0, 0, 1).
    double hx = lx / ll, hy = ly / ll, hz = lz / ll + 1.0;
    // Scaled to length 1, the half vector is about (-0.27, -0.27, 0.92). The highlight lies where
    // the surface normal equals it, near pixel 127.5 - 0.27 x 125, about 94, in both x and y.
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    auto shade = [&](double nx, double ny) {
        // The normal's z follows from its length of 1. The max catches a tiny negative value from
        // rounding at the rim, which would make the root NaN.
        const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
        const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / ll);
        const double specular = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), 24.0);
        // Ambient 30 plus the diffuse and specular parts. At the centre, 30 + 140 x 0.71 + 200 x
        // 0.15 is about 159. At the highlight the sum is near 359, so the clamp is what keeps the
        // grey within a byte.
        return std::clamp(30.0 + 140.0 * diffuse + 200.0 * specular, 0.0, 255.0);
    };
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        // Format_RGB32 stores 32 bits per pixel, which is what allows a row to be addressed as
        // QRgb values.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            int inside = 0;
            double sum = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    // The four samples lie at -0.375, -0.125, 0.125 and 0.375 from the pixel's
                    // centre, then are scaled so that the sphere has radius 1.
                    const double nx = (x + (i + 0.5) / 4.0 - 0.5 - kCentre) / kRadius;
                    const double ny = (y + (j + 0.5) / 4.0 - 0.5 - kCentre) / kRadius;
                    if (nx * nx + ny * ny <= 1.0) {
                        ++inside;
                        sum += shade(nx, ny);
                    }
                }
            // Holds when none of the 16 samples hits the sphere.
            int grey = background;
            if (inside == 16) {
                // Wholly inside: the same on both pictures.
                grey = checked::Round(sum / 16.0);
            } else if (inside > 0) {
                // The samples that missed count as background. With 4 samples of shade 100 inside,
                // a background of 255 gives (400 + 3060) / 16, about 216, and a background of 0
                // gives 25.
                grey = checked::Round((sum + background * (16 - inside)) / 16.0);
            }
            row[x] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

// "PathPoint": a 7 x 7 white square with a black one-pixel border.
QImage PathPoint()
{
    QImage image(7, 7, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    // Rows and columns 1 to 5 turn white; 0 and 6 keep the black of the fill and form the border.
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

// "NoRG": a 7 x 7 white square with a dotted border.
QImage NoRG()
{
    QImage image(7, 7, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    // Steps of two mark positions 0, 2, 4 and 6 on all four sides. As the side is odd, both ends
    // are hit and the corners are black, so the dots of adjoining sides agree.
    for (int i = 0; i < 7; i += 2) {
        image.setPixel(i, 0, qRgb(0, 0, 0));
        image.setPixel(i, 6, qRgb(0, 0, 0));
        image.setPixel(0, i, qRgb(0, 0, 0));
        image.setPixel(6, i, qRgb(0, 0, 0));
    }
    return image;
}

const std::map<QString, std::function<QImage()>>& Bitmaps()
{
    // Holds functions, not images, so building the table draws nothing; ResourceBitmap runs a
    // function when its name is first asked for.
    static const std::map<QString, std::function<QImage()>> table = {
        {"BallWhite", [] { return Ball(255); }},
        {"BallBlack", [] { return Ball(0); }},
        {"PathPoint", [] { return PathPoint(); }},
        {"NoRG", [] { return NoRG(); }},
    };
    return table;
}

// --- cursors ----------------------------------------------------------------------------

// Strokes drawn black over a white halo, so that cursors show on any map.
void Haloed(QPainter& p, const std::function<void(QPainter&)>& strokes, double width = 1.0)
{
    // Runs the strokes twice, so they must not choose a pen of their own, or the white pass would
    // be lost. The brush is off to keep rectangles hollow.
    p.save();
    p.setBrush(Qt::NoBrush);
    // Two more than the stroke's width, so one pixel of white shows on either side.
    p.setPen(QPen(Qt::white, width + 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The whole white pass comes before the black one. Where strokes cross, the halo of one
    // therefore never cuts through the black of another.
    strokes(p);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    strokes(p);
    p.restore();
}

// Four arms that stop 2 short of the centre. The halo pen is 3 wide and its square caps add 1.5,
// so the white ends half a pixel from the centre and the pixel there stays open. Callers pass the
// hot spot plus 0.5, the middle of that pixel.
void CrossHair(QPainter& p, QPointF c, double arm)
{
    Haloed(p, [&](QPainter& q) {
        q.drawLine(c - QPointF(arm, 0), c - QPointF(2, 0));
        q.drawLine(c + QPointF(2, 0), c + QPointF(arm, 0));
        q.drawLine(c - QPointF(0, arm), c - QPointF(0, 2));
        q.drawLine(c + QPointF(0, 2), c + QPointF(0, arm));
    });
}

// The tip is at (1.5, 1.5), the middle of pixel (1, 1); the cursors that use this arrow have their
// hot spot there, and moving the tip means moving theirs too. It changes pen and brush without
// restoring them.
void Pointer(QPainter& p)
{
    QPolygonF arrow;
    arrow << QPointF(1.5, 1.5) << QPointF(1.5, 17.5) << QPointF(5.5, 13.5) << QPointF(8.5, 19.5) << QPointF(11, 18.5)
          << QPointF(8, 12.5) << QPointF(13.5, 12.5);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

// The hot spot is a whole pixel of the 32 x 32 picture. It is stored apart from the drawing, so
// the two have to be kept in agreement by hand.
struct TCursorDef {
    QPoint HotSpot;
    TDraw Draw;
};

const std::map<QString, TCursorDef>& Cursors()
{
    // LoadCursors asks for the names in kCursorNames, so a name changed here has to be changed
    // there as well; otherwise that cursor gets an empty picture.
    static const std::map<QString, TCursorDef> table = {
        {"CROSSHAIRS", {QPoint(15, 15), [](QPainter& p) { CrossHair(p, QPointF(15.5, 15.5), 12); }}},
        {"EXTRACT", {QPoint(10, 10), [](QPainter& p) {
             CrossHair(p, QPointF(10.5, 10.5), 8);
             Haloed(p, [](QPainter& q) { q.drawRect(QRectF(16.5, 18.5, 12, 9)); });
         }}},
        {"HAND", {QPoint(15, 15), [](QPainter& p) {
             p.setPen(QPen(Qt::black, 1.0));
             p.setBrush(Qt::white);
             // Four fingers, each 4 wide, stand side by side from x = 8.5 to 24.5; the outer two
             // start 3 lower.
             for (int i = 0; i < 4; ++i)
                 p.drawRoundedRect(QRectF(8.5 + 4 * i, 5.5 + (i == 0 || i == 3 ? 3 : 0), 4, 12), 2, 2);
             p.drawRoundedRect(QRectF(3.5, 13.5, 6, 4), 2, 2);
             // The palm comes last so that it covers the lower ends of the fingers and the inner
             // end of the thumb.
             p.drawRoundedRect(QRectF(8.5, 13.5, 16, 12), 4, 4);
         }}},
        {"TEXT", {QPoint(8, 8), [](QPainter& p) {
             CrossHair(p, QPointF(8.5, 8.5), 7);
             Haloed(p, [](QPainter& q) {
                 q.drawLine(QPointF(16.5, 16.5), QPointF(26.5, 16.5));
                 q.drawLine(QPointF(21.5, 16.5), QPointF(21.5, 28.5));
             }, 2.0);
         }}},
        {"SYMBOL", {QPoint(8, 8), [](QPainter& p) {
             CrossHair(p, QPointF(8.5, 8.5), 7);
             // Switched on only after the crosshair, which stays crisp while the disc gets smooth
             // edges.
             p.setRenderHint(QPainter::Antialiasing, true);
             p.setPen(QPen(Qt::black, 1.5));
             // The value of kAccent, written out, so a change of the palette does not reach this
             // cursor.
             p.setBrush(QColor(210, 60, 50));
             p.drawEllipse(QPointF(22, 22), 5.5, 5.5);
         }}},
        {"PICTURE", {QPoint(8, 8), [](QPainter& p) {
             CrossHair(p, QPointF(8.5, 8.5), 7);
             p.setPen(QPen(Qt::black, 1.0));
             p.setBrush(QColor(200, 225, 245));
             p.drawRect(QRectF(15.5, 17.5, 13, 10));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(110, 170, 90));
             p.drawPolygon(QPolygonF() << QPointF(16, 27) << QPointF(20, 21) << QPointF(24, 25) << QPointF(28, 27));
         }}},
        {"PATHNEW", {QPoint(8, 8), [](QPainter& p) {
             CrossHair(p, QPointF(8.5, 8.5), 7);
             Haloed(p, [](QPainter& q) {
                 q.drawPolyline(QPolygonF() << QPointF(15.5, 28.5) << QPointF(20.5, 19.5) << QPointF(28.5, 24.5));
             }, 1.5);
         }}},
        {"PATHADD", {QPoint(1, 1), [](QPainter& p) {
             Pointer(p);
             Haloed(p, [](QPainter& q) {
                 q.drawLine(QPointF(17.5, 24.5), QPointF(27.5, 24.5));
                 q.drawLine(QPointF(22.5, 19.5), QPointF(22.5, 29.5));
             }, 2.0);
         }}},
        {"PATHINSERT", {QPoint(1, 1), [](QPainter& p) {
             Pointer(p);
             Haloed(p, [](QPainter& q) { q.drawLine(QPointF(14.5, 28.5), QPointF(29.5, 20.5)); }, 1.5);
             // The node is drawn after the line, which passes close to its middle, so its white
             // fill hides the line there.
             p.setPen(QPen(Qt::black, 1.0));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(19.5, 21.5, 5, 5));
         }}},
        {"PATHMOVE", {QPoint(15, 15), [](QPainter& p) {
             Haloed(p, [](QPainter& q) {
                 q.drawLine(QPointF(15.5, 4.5), QPointF(15.5, 26.5));
                 q.drawLine(QPointF(4.5, 15.5), QPointF(26.5, 15.5));
                 // Each arrowhead is a polyline whose middle point is the end of a shaft, here
                 // (15.5, 4.5).
                 q.drawPolyline(QPolygonF() << QPointF(12.5, 7.5) << QPointF(15.5, 4.5) << QPointF(18.5, 7.5));
                 q.drawPolyline(QPolygonF() << QPointF(12.5, 23.5) << QPointF(15.5, 26.5) << QPointF(18.5, 23.5));
                 q.drawPolyline(QPolygonF() << QPointF(7.5, 12.5) << QPointF(4.5, 15.5) << QPointF(7.5, 18.5));
                 q.drawPolyline(QPolygonF() << QPointF(23.5, 12.5) << QPointF(26.5, 15.5) << QPointF(23.5, 18.5));
             }, 1.5);
         }}},
        {"ZOOM", {QPoint(11, 11), [](QPainter& p) {
             // Set before the first stroke, so handle and lens are both smooth. The handle begins
             // just outside the rim and the lens is painted after it, covering the part of the
             // white halo that reaches in.
             p.setRenderHint(QPainter::Antialiasing, true);
             Haloed(p, [](QPainter& q) { q.drawLine(QPointF(18, 18), QPointF(28, 28)); }, 3.0);
             p.setPen(QPen(Qt::black, 1.5));
             p.setBrush(QColor(255, 255, 255, 200));
             p.drawEllipse(QPointF(11.5, 11.5), 8, 8);
             p.setPen(QPen(Qt::black, 1.5));
             p.drawLine(QPointF(7.5, 11.5), QPointF(15.5, 11.5));
             p.drawLine(QPointF(11.5, 7.5), QPointF(11.5, 15.5));
         }}},
        {"TLPOINTPLUSLARGE", {QPoint(1, 1), [](QPainter& p) {
             Pointer(p);
             Haloed(p, [](QPainter& q) {
                 q.drawLine(QPointF(14.5, 23.5), QPointF(30.5, 23.5));
                 q.drawLine(QPointF(22.5, 15.5), QPointF(22.5, 31.5));
             }, 2.0);
         }}},
        {"TLPOINTPLUSSMALL", {QPoint(1, 1), [](QPainter& p) {
             Pointer(p);
             Haloed(p, [](QPainter& q) {
                 // The plus has the same centre, (22.5, 23.5), as in TLPOINTPLUSLARGE, with arms
                 // of 4 instead of 8 and a stroke of 1 instead of 2.
                 q.drawLine(QPointF(18.5, 23.5), QPointF(26.5, 23.5));
                 q.drawLine(QPointF(22.5, 19.5), QPointF(22.5, 27.5));
             }, 1.0);
         }}},
    };
    return table;
}

// Walks the map instead of calling find, because the map orders its keys with regard to case and
// find would miss another spelling. A miss gives the end of the map passed in, so callers compare
// with the end of that same map. As the map is const, both returns have the same iterator type,
// which the deduced return type needs.
template <class Map>
auto FindByName(const Map& map, const QString& name)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return map.end();
}

// The names come out in the map's sorted order and in the spelling of the table, not in the order
// in which the entries are written.
template <class Map>
QStringList NamesOf(const Map& map)
{
    QStringList names;
    for (const auto& entry : map)
        names << entry.first;
    return names;
}

} // namespace

// Paints a new image at each call, so a caller may change its result without affecting others. An
// unknown name gives a null image, which LoadTIFRG turns into an error.
QImage ResourceButtonPicture(const QString& name)
{
    const auto it = FindByName(Buttons(), name);
    return it == Buttons().end() ? QImage() : PaintPicture(24, 24, it->second);
}

// The name is resolved before the lock is taken, because the table does not change once it is
// built. The lock is then held while drawing, so a second thread asking for the same bitmap waits
// for the finished one instead of drawing it again.
QImage ResourceBitmap(const QString& name)
{
    const auto it = FindByName(Bitmaps(), name);
    if (it == Bitmaps().end())
        return QImage();
    // Drawn once per process: the ball takes a while, and every start of the core loads it.
    static std::mutex lock;
    static std::map<QString, QImage> drawn;
    const std::lock_guard<std::mutex> guard(lock);
    // Keyed by the table's spelling, so "ballwhite" and "BallWhite" share one entry.
    auto found = drawn.find(it->first);
    if (found == drawn.end())
        found = drawn.emplace(it->first, it->second()).first;
    // Copied out before the guard is released. QImage shares its pixels until one copy is written
    // to, so this is cheap and a caller's changes do not reach the stored image.
    return found->second;
}

TCursorPicture ResourceCursor(const QString& name)
{
    const auto it = FindByName(Cursors(), name);
    // An unknown name gives a default-constructed result.
    if (it == Cursors().end())
        return {};
    TCursorPicture cursor;
    cursor.HotSpot = it->second.HotSpot;
    // PaintPicture has just switched antialiasing on, so it is switched off inside the callback,
    // before the drawing runs; SYMBOL and ZOOM switch it on again for themselves.
    cursor.Image = PaintPicture(32, 32, [&](QPainter& p) {
        // Cursor strokes are crisp unless a drawing asks for smooth edges.
        p.setRenderHint(QPainter::Antialiasing, false);
        it->second.Draw(p);
    });
    return cursor;
}

QStringList ResourceButtonNames() { return NamesOf(Buttons()); }
QStringList ResourceBitmapNames() { return NamesOf(Bitmaps()); }
QStringList ResourceCursorNames() { return NamesOf(Cursors()); }
