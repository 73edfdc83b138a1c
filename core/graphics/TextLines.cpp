/*
 * Splits style text into lines and measures them with the canvas font. The line count and the line
 * lookup both rest on SplitTextLines, so they agree on where lines end.
 */
#include "core/graphics/TextLines.h"

#include <QFontMetrics>

#include "core/graphics/OutlinedText.h"

TML SplitTextLines(const std::string& text)
{
    TML lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // CR LF is one line end, so its LF is skipped.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        line += c;
        open = true;
    }
    // A final line end opens no further line: "a" CR LF gives one line, while empty text gives
    // none.
    if (open)
        lines.push_back(line);
    return lines;
}

int32_t LineCount(const TTextArtRec& style)
{
    const auto n = int32_t(SplitTextLines(style.Text.str()).size());
    return n < 1 ? 1 : n;
}

std::string LineText(const TTextArtRec& style, int32_t k)
{
    const std::string text = style.Text.str();
    const TML lines = SplitTextLines(text);
    // k counts from 1. Text of at most one line is returned whole for whatever k; otherwise a k
    // out of range gives an empty string.
    if (lines.size() > 1 && k >= 1 && k <= int32_t(lines.size()))
        return lines[size_t(k - 1)];
    return lines.size() > 1 ? std::string() : text;
}

int32_t CanvasTextWidth(const TCanvas& canvas, const std::string& text, int32_t n)
{
    return QFontMetrics(ScaledCanvasFont(canvas, n)).horizontalAdvance(TextCharacters(text).join(QString()));
}

int32_t CanvasTextHeight(const TCanvas& canvas, int32_t n) { return QFontMetrics(ScaledCanvasFont(canvas, n)).height(); }

std::string WidestLine(const TCanvas& canvas, const TTextArtRec& style, int32_t n)
{
    std::string widest;
    int32_t best = -1;
    for (const std::string& line : SplitTextLines(style.Text.str())) {
        const int32_t w = CanvasTextWidth(canvas, line, n);
        // Of equally wide lines the last wins.
        if (w >= best) {
            best = w;
            widest = line;
        }
    }
    return widest;
}
