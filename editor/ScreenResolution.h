#pragma once
// The ready-made map sizes the map size frame offers: twelve screen sizes and
// seven video frame formats, some of them with non-square pixels. One table for
// the whole program, filled in table order on first use.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TScreenResolution {
    int32_t Width = 0;
    int32_t Height = 0;
    // 0 for square pixels; 1, 2, ... for the non-square formats in table order
    // (set by AddPixelAspectCaptions).
    int32_t AspectIndex = 0;
    double PixelAspect = 1.0;  // width of a pixel over its height
    QString Name;              // empty for the screen sizes
    QString Caption;           // "720 x 576   (PAL 16:9)", "1024 x 768"
};

using TScreenResolutions = std::vector<TScreenResolution>;

// The program's table (the 19 sizes once InitScreenResolutions has run, which
// the first call does).
TScreenResolutions& ScreenResolutions();

void AddScreenResolution(int32_t width, int32_t height, const QString& name = {}, double pixelAspect = 1.0);
// Empties the table and appends the 19 entries in order.
void InitScreenResolutions();
void AddScreenResolutionCaptions(QStringList& list);
// One caption per non-square format ("1.422   (PAL 16:9)"), numbering those
// formats 1, 2, ... and every other entry 0.
void AddPixelAspectCaptions(QStringList& list);
// The ratio as the pixel-aspect list and edit show it: the shortest text, with
// the locale's decimal separator.
QString FormatPixelAspect(double ratio);
// True when an entry has exactly the caption; the last such entry wins.
bool FindScreenResolution(const QString& caption, int32_t& width, int32_t& height, int32_t& aspectIndex,
                          double& pixelAspect);
// The ratio of the last entry with the aspect-list index; 1.0 when none has it.
double PixelAspectOfListIndex(int32_t index);
