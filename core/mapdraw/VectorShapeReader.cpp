#include "core/mapdraw/VectorShapeReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/RowBands.h"
#include "core/mapdraw/ShapeRasterizer.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Localization.h"
#include "core/settings/MapProjection.h"
#include "core/settings/MapSettingsRec.h"

namespace {

// The points of the detail files read so far, each with the identity of the file
// it came from: every frame of a film draws the same shapes, and parsing their text
// again for each frame cost more than drawing them. A file replaced, rewritten or
// touched since is read again; a file with a bad line is never kept, so its error
// is raised on every drawing.
class TShapeFileCache {
public:
    struct TIdentity {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        int64_t ModifiedNs = 0;
        bool operator==(const TIdentity&) const = default;
    };

    // Null when the file does not exist (or cannot be read).
    std::shared_ptr<const std::vector<TAscPoint>> Points(const std::string& path)
    {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0)
            return nullptr;
        const TIdentity id{st.st_dev, st.st_ino, st.st_size,
                           int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = files_.find(path);
            if (it != files_.end() && it->second.Id == id)
                return it->second.Points;
        }
        auto read = std::make_shared<std::vector<TAscPoint>>();
        if (!ReadAscFile(path, *read))
            return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = {id, read};
        return read;
    }

private:
    struct TEntry {
        TIdentity Id;
        std::shared_ptr<const std::vector<TAscPoint>> Points;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, TEntry> files_;
};

TShapeFileCache& ShapeFiles()
{
    static TShapeFileCache cache;
    return cache;
}

} // namespace

bool ReadRelativeShape(const TVectorDrawContext& c, const std::string& relativePath, std::vector<TAscPoint>& points)
{
    points.clear();
    const std::shared_ptr<const std::vector<TAscPoint>> read = ShapeFiles().Points(c.DataFolder + relativePath);
    if (!read)
        return false;
    points = *read;
    for (TAscPoint& p : points) {
        p.X -= c.Settings.RotationLon;
        p.Y -= c.Settings.RotationLat;
    }
    return true;
}

double WrapOffset(const std::vector<TAscPoint>& points, double shift)
{
    double offset = 0;
    for (const TAscPoint& p : points) {
        const double x = p.X + shift;
        if (x < -180)
            offset = 360;
        else if (x > 180)
            offset = -360;
    }
    return offset;
}

std::vector<double> ShapeCopies(const TVectorDrawContext& c, const std::vector<TAscPoint>& points,
                                const TGeoBoundsRec& box)
{
    std::vector<double> shifts{0};
    const auto add = [&](double s) {
        if (std::find(shifts.begin(), shifts.end(), s) == shifts.end())
            shifts.push_back(s);
    };
    if (const double w = WrapOffset(points, 0); w != 0)
        add(w);
    if (c.Settings.Projection == TimesProjection) {
        // A shape near the edge of a The Times map shows on both sides.
        const double d = (box.LonMin + box.LonMax) / 2 - c.Settings.RotationLon;
        const double s = (d > -180 && d < -150) ? 360 : (d > 150 && d < 180) ? -360 : 0;
        if (s != 0) {
            add(s);
            if (const double w = WrapOffset(points, s); w != 0)
                add(s + w);
        }
    }
    return shifts;
}

namespace {
// cos 88 degrees: within 88 degrees of the centre a point is on the near side;
// from 92 degrees to 168.5 its mirror image lies at least 4 degrees off.
constexpr double kNearSideCos = 0.0349;
constexpr double kFarSideCos = 0.98;
} // namespace

void ProjectShape(const TVectorDrawContext& c, const std::vector<TAscPoint>& points, double shift)
{
    const TMapSettingsRec& s = c.Settings;
    TShapeRasterizer& r = c.Rasterizer;
    r.ClearPoints();
    const TProjectionArgs args{s.DrawCentreLon, s.DrawCentreLat, s.DrawLonSpan, s.DrawLatSpan, s.RotationLat};
    if (s.Projection == OrthographicProjection) {
        // The globe's frame (its scale and the trigonometry of its centre) is the
        // same for every point, both ways.
        const azimuthal::TInverseFrame frame = azimuthal::InverseFrameOf(args, azimuthal::Orthographic);
        // Away from the poles and the horizon the side of a point is plain from
        // its distance to the centre: on the near side the inverse gives the point
        // back to rounding, on the far side the mirror image, degrees away. Only
        // the others need the inverse to tell (the two always agree).
        const bool sideKnown = std::fabs(frame.PhiC) <= 89 && std::fabs(args.LonC) <= 360;
        for (const TAscPoint& p : points) {
            double x = p.X + shift, y = p.Y;
            const double lon = x, lat = y;
            const double cosC = azimuthal::Forward(x, y, args, frame, azimuthal::Orthographic);
            const bool plain = sideKnown && std::fabs(lat + frame.RotLat) <= 89 && std::fabs(lon) <= 540;
            bool farSide;
            if (plain && cosC >= kNearSideCos) {
                farSide = false;
            } else if (plain && frame.RotLat == 0 && cosC <= -kNearSideCos && cosC >= -kFarSideCos) {
                farSide = true;
            } else {
                // A point of the far side projects onto the disc too; its inverse is
                // then another position.
                double ix = x, iy = y;
                azimuthal::Inverse(ix, iy, args, frame, azimuthal::Orthographic);
                farSide = GeoPositionsDiffer(lon, ix, lat, iy);
            }
            if (farSide)
                continue;
            ScaleToRasterPixels(x, y, c.Layer, s.Extract);
            r.AddPoint(x, y);
        }
        return;
    }
    for (const TAscPoint& p : points) {
        double x = p.X + shift, y = p.Y;
        ProjectGeoPoint(x, y, s.Projection, args);
        ScaleToRasterPixels(x, y, c.Layer, s.Extract);
        r.AddPoint(x, y);
    }
}

bool BoxInView(const TVectorDrawContext& c, const TGeoBoundsRec& box)
{
    return GeoBoundsOverlapWrapped(c.Visible, box, c.Settings.Projection, c.Settings.RotationLon,
                                   c.Settings.RotationLat);
}

void ReportSection(const char* key, double percent)
{
    std::string text = "(";
    text += Translate(key);
    text += ')';
    ReportDrawProgress(text, percent);
}

bool DrawingCancelled() { return ProcessManager && ProcessManager->Cancelled; }

void DrawSectionItems(const TVectorDrawContext& c, const char* key, int32_t count,
                      const std::function<void(const TVectorDrawContext&, int32_t)>& draw)
{
    const int32_t threads = RowBandThreads(0);
    if (threads <= 1 || count < 2) {
        for (int32_t k = 0; k < count; ++k) {
            ReportSection(key, k * 100.0 / count);
            if (DrawingCancelled())
                return;
            draw(c, k);
        }
        return;
    }
    std::vector<std::vector<TShapeCoverage>> shapes(static_cast<size_t>(count));
    RunRowBands(
        0, count - 1, threads,
        [&](int32_t first, int32_t last, int32_t, const std::atomic<bool>& stop) {
            TShapeRasterizer rasterizer;
            rasterizer.KeepSeaAs(c.Rasterizer);
            const TVectorDrawContext own{c.Settings, c.Layer, c.Mask, c.Preview, c.Visible, rasterizer, c.DataFolder};
            for (int32_t k = first; k <= last && !stop; ++k) {
                rasterizer.SetSink(&shapes[static_cast<size_t>(k)]);
                draw(own, k);
            }
        },
        [&](int32_t first, int32_t last, int32_t) {
            for (int32_t k = first; k <= last; ++k) {
                ReportSection(key, k * 100.0 / count);
                if (DrawingCancelled())
                    return false;
                std::vector<TShapeCoverage>& item = shapes[static_cast<size_t>(k)];
                for (const TShapeCoverage& shape : item)
                    BlendShapeCoverage(c.Layer, shape);
                std::vector<TShapeCoverage>().swap(item);
            }
            return true;
        });
}
