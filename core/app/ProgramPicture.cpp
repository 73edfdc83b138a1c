/*
 * Paints the globe and the picture around it with QPainter alone, without image files.
 * DrawProgramGlobe works in layers, sea, land, graticule and rim, each covering the one before.
 * Its points go through one projection that also tells whether they face the viewer.
 * ProgramPicture places that globe on the left and the three texts to its right.
 */
#include "core/app/ProgramPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <utility>

void DrawProgramGlobe(QPainter& p, QPointF c, double r)
{
    // The bright centre sits up and to the left. The far rim is about 1.47 r from it, past the
    // gradient's 1.4 r, and keeps the darkest colour.
    QRadialGradient sea(c - QPointF(r / 3, r / 3), r * 1.4);
    sea.setColorAt(0, QColor(120, 180, 230));
    sea.setColorAt(1, QColor(20, 60, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(c, r, r);

    const double tilt = 20 * std::numbers::pi / 180;
    // Takes radians. x points right, y up and z to the viewer; the tilt turns y and z so that
    // longitude 0, latitude 20 lands exactly at c. Points with z2 of 0 or less lie on the far
    // side. Screen y grows downwards, so y2 is subtracted.
    auto project = [&](double lon, double lat, bool& visible) {
        const double x = std::cos(lat) * std::sin(lon);
        const double y = std::sin(lat);
        const double z = std::cos(lat) * std::cos(lon);
        const double y2 = y * std::cos(tilt) - z * std::sin(tilt);
        const double z2 = y * std::sin(tilt) + z * std::cos(tilt);
        visible = z2 > 0;
        return QPointF(c.x() + r * x, c.y() - r * y2);
    };
    // Land: a few blobs made of the visible grid cells.
    p.setBrush(QColor(96, 160, 72));
    const double deg = std::numbers::pi / 180;
    struct Blob { double lon, lat, size; } const blobs[] = {{-20, 20, 28}, {10, 48, 18}, {35, -5, 22}, {-60, -15, 14}, {70, 40, 20}};
    for (const Blob& b : blobs) {
        QPainterPath path;
        bool first = true, any = false;
        // Running to 360 inclusive returns to the starting point and closes the outline.
        for (int a = 0; a <= 360; a += 10) {
            // Gives the outline three bulges, between 0.75 and 1.25 of the size; the longitude
            // shifts their phase, so the patches are not turned alike.
            const double wobble = 1 + 0.25 * std::sin(3 * a * deg + b.lon);
            bool visible;
            const QPointF q = project((b.lon + b.size * wobble * std::cos(a * deg)) * deg,
                                      (b.lat + 0.7 * b.size * wobble * std::sin(a * deg)) * deg, visible);
            any = any || visible;
            if (first)
                path.moveTo(q);
            else
                path.lineTo(q);
            first = false;
        }
        // A patch wholly on the far side is left out. One across the rim is drawn with its hidden
        // points too, which the projection keeps inside the disc.
        if (any)
            p.drawPath(path);
    }
    // Graticule.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    // One graticule line through the visible points of (lon, lat) for t in steps of 5 degrees.
    auto line = [&](auto lonLat, int from, int to) {
        QPainterPath path;
        bool drawing = false;
        for (int t = from; t <= to; t += 5) {
            bool visible;
            const auto [lon, lat] = lonLat(t);
            const QPointF q = project(lon * deg, lat * deg, visible);
            if (!visible) {
                // Breaks the path, so the next visible point starts with moveTo and no straight
                // chord crosses the hidden part.
                drawing = false;
                continue;
            }
            if (drawing)
                path.lineTo(q);
            else
                path.moveTo(q);
            drawing = true;
        }
        p.drawPath(path);
    };
    // Stops before 180, which is the same meridian as -180 and would be drawn twice.
    for (int lon = -180; lon < 180; lon += 30)
        line([lon](int t) { return std::pair{lon, t}; }, -90, 90);
    for (int lat = -60; lat <= 60; lat += 30)
        line([lat](int t) { return std::pair{t, lat}; }, -180, 180);
    // The brush is still off here, so this second ellipse draws just the rim and leaves the land
    // and lines visible.
    p.setPen(QPen(QColor(10, 30, 60), 1.5));
    p.drawEllipse(c, r, r);
}

QImage ProgramPicture(const QString& productTitle, const QString& subtitle)
{
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 200);
    ground.setColorAt(0, QColor(236, 242, 248));
    ground.setColorAt(1, QColor(190, 210, 228));
    p.fillRect(image.rect(), ground);
    // The globe spans x from 20 to 180, clear of the texts that start at 190.
    DrawProgramGlobe(p, QPointF(100, 100), 80);
    QFont title("Liberation Sans", 26, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(28, 90, 140));
    p.drawText(QRect(190, 50, 200, 50), Qt::AlignLeft | Qt::AlignVCenter, "Ormelind");
    QFont small("Liberation Sans", 11);
    p.setFont(small);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(192, 100, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, productTitle);
    p.drawText(QRect(192, 124, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return image;
}
