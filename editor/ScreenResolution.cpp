/*
 * Builds the size table once and answers lookups on it by caption and by aspect index. A row
 * becomes an entry with a ready caption, and the captions fill the caller's lists. A chosen
 * caption is later turned back into sizes by FindScreenResolution. The aspect indices exist only
 * after AddPixelAspectCaptions has run; until then they are 0 throughout.
 */
#include "editor/ScreenResolution.h"

#include <QLocale>

namespace {

// The bare table, without the filling. InitScreenResolutions and AddScreenResolution must use this
// one: calling ScreenResolutions() from them would re-enter its static initialiser during the
// first fill.
TScreenResolutions& Table()
{
    static TScreenResolutions table;
    return table;
}

} // namespace

TScreenResolutions& ScreenResolutions()
{
    static const bool filled = [] {
        InitScreenResolutions();
        return true;
    }();
    (void)filled;
    return Table();
}

void AddScreenResolution(int32_t width, int32_t height, const QString& name, double pixelAspect)
{
    TScreenResolution entry;
    entry.Width = width;
    entry.Height = height;
    entry.PixelAspect = pixelAspect;
    entry.Name = name;
    entry.Caption = QString("%1 x %2").arg(width).arg(height);
    if (!name.isEmpty())
        entry.Caption += "   (" + name + ")";
    Table().push_back(entry);
}

void InitScreenResolutions()
{
    struct TRow {
        int32_t Width, Height;
        const char* Name;
        double Ratio;
    };
    static constexpr TRow rows[] = {
        {640, 480, "", 1.0},           {800, 600, "", 1.0},
        {1024, 768, "", 1.0},          {1280, 800, "", 1.0},
        {1280, 960, "", 1.0},          {1280, 1024, "", 1.0},
        {1366, 768, "", 1.0},          {1400, 1050, "", 1.0},
        {1440, 900, "", 1.0},          {1600, 1200, "", 1.0},
        {1680, 1050, "", 1.0},         {1920, 1200, "", 1.0},
        {720, 480, "NTSC 4:3", 0.9},   {720, 480, "NTSC 16:9", 1.2},
        {720, 576, "PAL 4:3", 1.066},  {720, 576, "PAL 16:9", 1.422},
        {1280, 720, "HDV 720", 1.0},   {1440, 1080, "HDV 1080", 1.333},
        {1920, 1080, "HDTV 1080", 1.0},
    };
    // Clearing first keeps a second call from doubling the entries; it also drops the aspect
    // indices given so far.
    Table().clear();
    for (const TRow& r : rows)
        AddScreenResolution(r.Width, r.Height, QString::fromLatin1(r.Name), r.Ratio);
}

void AddScreenResolutionCaptions(QStringList& list)
{
    for (const TScreenResolution& e : ScreenResolutions())
        list << e.Caption;
}

QString FormatPixelAspect(double ratio) { return QLocale().toString(ratio, 'g', QLocale::FloatingPointShortest); }

void AddPixelAspectCaptions(QStringList& list)
{
    int32_t next = 0;
    for (TScreenResolution& e : ScreenResolutions()) {
        // The exact comparison works because the ratios are stored literals, never computed. The
        // numbering runs NTSC 4:3 = 1, NTSC 16:9 = 2, PAL 4:3 = 3, PAL 16:9 = 4, HDV 1080 = 5.
        if (e.PixelAspect != 1.0) {
            e.AspectIndex = ++next;
            list << FormatPixelAspect(e.PixelAspect) + "   (" + e.Name + ")";
        } else {
            e.AspectIndex = 0;
        }
    }
}

bool FindScreenResolution(const QString& caption, int32_t& width, int32_t& height, int32_t& aspectIndex,
                          double& pixelAspect)
{
    // Without a match the four outputs keep the values the caller gave them.
    bool found = false;
    for (const TScreenResolution& e : ScreenResolutions())
        if (e.Caption == caption) {
            width = e.Width;
            height = e.Height;
            aspectIndex = e.AspectIndex;
            pixelAspect = e.PixelAspect;
            found = true;
        }
    return found;
}

double PixelAspectOfListIndex(int32_t index)
{
    // Index 4 gives 1.422 once the formats are numbered; index 0 meets only square entries then
    // and gives 1.0.
    double ratio = 1.0;
    for (const TScreenResolution& e : ScreenResolutions())
        if (e.AspectIndex == index)
            ratio = e.PixelAspect;
    return ratio;
}
