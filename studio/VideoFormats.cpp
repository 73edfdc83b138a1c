/*
 * Keeps the offered frame sizes and rates together with captions built once, when an entry is
 * added. The list methods hand out those captions in stored order, and the find methods turn a
 * size or rate back into a position. Found positions count from 1 so that 0 can mean no match,
 * while the get methods count from 0: subtract 1 in between.
 */
#include "studio/VideoFormats.h"

#include "base/RangeError.h"

#include <QLocale>
#include <QString>

std::string FrameRateText(double rate)
{
    // QString::number writes a point whatever the locale, so the separator is exchanged
    // afterwards: 29.97 becomes 29,97 where a comma is usual.
    QString text = QString::number(rate, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    return text.toStdString();
}

namespace {
std::string Named(std::string caption, const std::string& name)
{
    // A name is appended in brackets, as in "1920 x 1080   (HD)"; without one the caption stays
    // bare.
    if (!name.empty())
        caption += "   (" + name + ")";
    return caption;
}
} // namespace

void TVideoFormats::AddFormat(int32_t width, int32_t height, double rate, const std::string& name)
{
    Formats.push_back({width, height, rate, name,
                       Named(std::to_string(width) + " x " + std::to_string(height), name)});
}

void TVideoFormats::AddFrameRate(double rate, const std::string& name)
{
    FrameRates.push_back({rate, name, Named(FrameRateText(rate), name)});
}

void TVideoFormats::ListFormats(QStringList& list) const
{
    // Appends without clearing, so list rows equal format indices only if the list came in empty.
    for (const auto& f : Formats)
        list.append(QString::fromStdString(f.Caption));
}

void TVideoFormats::ListFrameRates(QStringList& list) const
{
    for (const auto& r : FrameRates)
        list.append(QString::fromStdString(r.Caption));
}

int32_t TVideoFormats::FindFormat(int32_t width, int32_t height, bool adopt, double& rate) const
{
    int32_t result = 0;
    for (size_t i = 0; i < Formats.size(); ++i) {
        const TVideoFormat& f = Formats[i];
        if (f.Width != width || f.Height != height)
            continue;
        result = int32_t(i + 1);
        // A size without a rate matches by its size alone and keeps the rate.
        if (f.FrameRate == 0 || f.FrameRate == rate)
            return result;
        if (adopt)
            rate = f.FrameRate;
    }
    return result;
}

int32_t TVideoFormats::FindFrameRate(double rate) const
{
    // The comparison is exact: 29.97 does not find an entry stored as 30000.0 / 1001.
    for (size_t i = 0; i < FrameRates.size(); ++i)
        if (FrameRates[i].Rate == rate)
            return int32_t(i + 1);
    return 0;
}

void TVideoFormats::GetFormat(int32_t index, int32_t& width, int32_t& height, double& rate) const
{
    // With an empty list the upper bound is -1, so no index is in range.
    const TVideoFormat& f = Formats[size_t(checked::InRange<int32_t>(index, 0, int32_t(Formats.size()) - 1))];
    width = f.Width;
    height = f.Height;
    rate = f.FrameRate;
}

double TVideoFormats::GetFrameRate(int32_t index) const
{
    return FrameRates[size_t(checked::InRange<int32_t>(index, 0, int32_t(FrameRates.size()) - 1))].Rate;
}
