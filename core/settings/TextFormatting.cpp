/*
 * Turns angles, numbers and names into display texts and reads some of them back. The angle
 * formatters split a value into degrees, minutes and seconds and add a hemisphere word or letter
 * from CompassWords, which follows the interface language. ParseCode is the counterpart of the two
 * coordinate code formatters and relies on the same column widths. Number input ends in
 * ParseInt32, which reports failure as an empty optional; StrToIntLenient turns that into 0,
 * DigitsToInt into a RangeError. Accent folding decodes UTF-8 one character at a time and copies
 * whatever it does not replace.
 */
#include "core/settings/TextFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/settings/Localization.h"
#include "core/settings/MapExtract.h"
#include "core/settings/NumericHelpers.h"
#include "base/RangeError.h"

namespace {

// Same value as NoGeoPosition in ObjectPosition.h, so an object without a geographic place gets an
// empty code.
constexpr double MissingPosition = 12345.0;

std::string Upper(std::string s)
{
    // Only ASCII letters change; the bytes of multi-byte letters pass through untouched.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A plain decimal int32: optional sign, at least one digit, nothing else.
std::optional<int32_t> ParseInt32(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigitChar(text[i]))
            return std::nullopt;
        v = v * 10 + (text[i] - '0');
        // Stops long inputs before the 64-bit sum can overflow. The limit is one above the int32
        // maximum so that -2147483648 still gets through; the same digits without the minus are
        // refused by the range check below.
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

// Characters first..first+count-1 (1-based) of the text, as far as it reaches.
std::string Field(const std::string& text, size_t first, size_t count)
{
    // substr throws when its start lies beyond the end, and a code may be shorter than its full
    // width.
    if (text.size() < first)
        return {};
    return text.substr(first - 1, count);
}

double ParseCode(const std::string& text, int degreeWidth, int32_t maxDegrees, const std::string& positiveLetter)
{
    // Columns for a longitude (width 3): degrees 1-3, minutes 4-5, seconds 6-7, then the letter. "
    // 83000" followed by the east letter is read as 8, 30 and 0, the blanks being dropped by
    // StrToIntLenient.
    const size_t w = static_cast<size_t>(degreeWidth);
    TDMSRec r;
    r.Degrees = Clamp(StrToIntLenient(Field(text, 1, w)), 0, maxDegrees);
    r.Minutes = Clamp(StrToIntLenient(Field(text, w + 1, 2)), 0, 60);
    r.Seconds = Clamp(StrToIntLenient(Field(text, w + 3, 2)), 0, 60);
    // Limiting the fields one by one is not enough: 180 degrees with 30 minutes passes those
    // limits but lies beyond 180.
    const double v = std::min(std::max(DMSToDegrees(r), 0.0), static_cast<double>(maxDegrees));
    // As many bytes are taken as the expected letter has, since a translated letter may need more
    // than one. The comparison ignores the case of ASCII letters.
    const std::string letter = text.size() > w + 4 ? text.substr(w + 4, std::max<size_t>(positiveLetter.size(), 1)) : std::string();
    return !letter.empty() && Upper(letter) == Upper(positiveLetter) ? v : -v;
}

int32_t DigitsToInt(const std::string& kept)
{
    if (kept.empty())
        return 0;
    // A lone "-" is not empty, so it reaches the parser and raises the error.
    const std::optional<int32_t> v = ParseInt32(kept);
    if (!v)
        throw RangeError("'" + kept + "' is not a valid integer value");
    return *v;
}

// Next code point of UTF-8 text at i (advanced); invalid bytes come back as themselves.
char32_t NextCodePoint(const std::string& s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow. A stray continuation byte, or a
    // sequence running past the end of the text, is consumed as a single byte, so the caller's
    // loop moves on in every case.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b;
    }
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 extra
    // bytes. For C3 A9 this gives 3, and the loop then makes it E9, the letter é.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh on the next call.
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Returns 0 for a character without a replacement, which tells FoldAccents to copy it. With
// foldGerman off, the umlauts and sharp s fall into that group.
char FoldedLetter(char32_t cp, bool foldGerman)
{
    switch (cp) {
    case U'Ä': return foldGerman ? 'A' : 0;
    case U'Ö': return foldGerman ? 'O' : 0;
    case U'Ü': return foldGerman ? 'U' : 0;
    case U'ä': return foldGerman ? 'a' : 0;
    case U'ö': return foldGerman ? 'o' : 0;
    case U'ü': return foldGerman ? 'u' : 0;
    case U'ß': return foldGerman ? 's' : 0;
    case U'Š': return 'S';
    case U'Ž': return 'Z';
    case U'Á': case U'Å': case U'Â': return 'A';
    case U'Ç': return 'C';
    case U'È': case U'É': return 'E';
    case U'Í': case U'Î': return 'I';
    case U'Ð': return 'D';
    case U'Ñ': return 'N';
    case U'Ó': case U'Ø': return 'O';
    case U'Ú': return 'U';
    case U'Þ': return 'P';
    case U'è': case U'é': case U'ë': case U'ê': return 'e';
    case U'ã': case U'á': case U'â': case U'å': case U'à': case U'æ': return 'a';
    case U'í': case U'ï': case U'î': case U'ì': return 'i';
    case U'ó': case U'ø': case U'ô': case U'õ': case U'ò': return 'o';
    case U'š': return 's';
    case U'ž': return 'z';
    case U'ý': case U'ÿ': return 'y';
    case U'ð': return 'd';
    case U'ú': case U'û': case U'ù': return 'u';
    case U'ñ': return 'n';
    case U'ç': return 'c';
    default: return 0;
    }
}

} // namespace

std::string LongitudeWord(double x) { return CompassWords[x > 0 ? cwEast : cwWest]; }
std::string LatitudeWord(double x) { return CompassWords[x > 0 ? cwSouth : cwNorth]; }
std::string LongitudeLetter(double x) { return CompassWords[x > 0 ? cwEastShort : cwWestShort]; }
std::string LatitudeLetter(double x) { return CompassWords[x > 0 ? cwSouthShort : cwNorthShort]; }

std::string FormatDegreesPart(double x) { return std::to_string(DegreesToDMS(x).Degrees) + DegreeSign; }
std::string FormatMinutesPart(double x) { return std::to_string(DegreesToDMS(x).Minutes) + MinuteMark; }
std::string FormatSecondsPart(double x) { return std::to_string(DegreesToDMS(x).Seconds) + SecondMark; }
std::string FormatDMS(double x) { return FormatDegreesPart(x) + FormatMinutesPart(x) + FormatSecondsPart(x); }
std::string FormatLongitudeDMS(double x) { return FormatDMS(x) + " " + LongitudeWord(x); }
std::string FormatLatitudeDMS(double x) { return FormatDMS(x) + " " + LatitudeWord(x); }

std::string FormatAngleRounded(double x, double pixelsPerDegree)
{
    static constexpr double Steps[] = {1.0 / 2,   1.0 / 4,   1.0 / 6,   1.0 / 12,  1.0 / 30,   1.0 / 60,
                                       1.0 / 120, 1.0 / 240, 1.0 / 360, 1.0 / 720, 1.0 / 1800, 1.0 / 3600};
    // Each limit is the step before it in Steps, starting from 1 degree. The loop therefore ends
    // at the coarsest step that is no larger than one pixel, or at one second if even that is
    // larger.
    static constexpr double Limits[] = {1.0,       1.0 / 2,   1.0 / 4,   1.0 / 6,   1.0 / 12,   1.0 / 30,
                                        1.0 / 60,  1.0 / 120, 1.0 / 240, 1.0 / 360, 1.0 / 720,  1.0 / 1800};
    // Degrees per pixel. A scale of 0 becomes a huge value here, which leaves the step at whole
    // degrees.
    const double s = 1.0 / NonZero(pixelsPerDegree);
    double step = 1.0;
    for (size_t i = 0; i < std::size(Steps) && s < Limits[i]; ++i)
        step = Steps[i];
    // At 10 pixels per degree s is 0.1 and the step 1/12 degree, or 5 minutes. 8.53 is then 102.36
    // steps, rounds to 102 and becomes 8.5, shown as 8°30'.
    const double r = std::nearbyint(std::fabs(x) / step) * step;
    int32_t d = checked::Trunc(r);
    int32_t m = checked::Trunc((r - d) * 60.0);
    int32_t sec = checked::Round((r - d - m / 60.0) * 3600.0);
    // Truncation can fall one minute short when the product is a hair below a whole number:
    // 11.9999 gives 11 minutes and 60 seconds. The carry makes that 12 minutes, and the next one
    // turns 60 minutes into a degree.
    if (sec >= 60) {
        sec -= 60;
        ++m;
    }
    if (m >= 60) {
        m -= 60;
        ++d;
    }
    std::string text = std::to_string(d) + DegreeSign;
    if (m != 0)
        text += std::to_string(m) + MinuteMark;
    if (sec != 0)
        text += std::to_string(sec) + SecondMark;
    return text;
}

std::string FormatLongitudeRounded(double x, double p) { return FormatAngleRounded(x, p) + " " + LongitudeWord(x); }
std::string FormatLatitudeRounded(double x, double p) { return FormatAngleRounded(x, p) + " " + LatitudeWord(x); }

std::string FormatGridLongitude(double x, double p)
{
    const double g = RotateLon(x);
    // Rotation can leave a tiny remainder where the angle should be 0, so values below 1e-7 count
    // as 0 and get no letter.
    return FormatAngleRounded(g, p) + (std::fabs(g) < 1e-7 ? std::string() : LongitudeLetter(g));
}

std::string FormatGridLatitude(double x, double p)
{
    const double g = RotateLat(x);
    return FormatAngleRounded(g, p) + (std::fabs(g) < 1e-7 ? std::string() : LatitudeLetter(g));
}

std::string PadLeftBlanks(int32_t value, int32_t width)
{
    // Widened to 64 bits because the absolute value of the smallest int32 does not fit in an
    // int32. The sign is dropped, and a number wider than the field is not cut.
    std::string s = std::to_string(std::abs(static_cast<int64_t>(value)));
    if (static_cast<int32_t>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

std::string PadTwoDigits(int32_t value)
{
    std::string s = std::to_string(std::abs(static_cast<int64_t>(value)));
    if (s.size() < 2)
        s.insert(0, 2 - s.size(), '0');
    return s;
}

std::string FormatLongitudeCode(double x)
{
    if (x == MissingPosition)
        return {};
    const TDMSRec r = DegreesToDMS(x);
    // The fixed widths are what ParseCode counts on: 8.5 gives "  83000" plus the letter. The sign
    // of x survives only in that letter.
    return PadLeftBlanks(r.Degrees, 3) + PadTwoDigits(r.Minutes) + PadTwoDigits(r.Seconds) + LongitudeLetter(x);
}

std::string FormatLatitudeCode(double x)
{
    if (x == MissingPosition)
        return {};
    const TDMSRec r = DegreesToDMS(x);
    return PadLeftBlanks(r.Degrees, 2) + PadTwoDigits(r.Minutes) + PadTwoDigits(r.Seconds) + LatitudeLetter(x);
}

double ParseLongitudeCode(const std::string& text) { return ParseCode(text, 3, 180, CompassWords[cwEastShort]); }
double ParseLatitudeCode(const std::string& text) { return ParseCode(text, 2, 90, CompassWords[cwSouthShort]); }

void GroupThousands(std::string& text)
{
    // Going from right to left keeps the positions still to come valid after each insert: 1234567
    // gets blanks at 4 and then at 1. The signed type lets a text shorter than three characters
    // start below 0 and skip the loop.
    for (ptrdiff_t p = static_cast<ptrdiff_t>(text.size()) - 3; p > 0; p -= 3)
        text.insert(static_cast<size_t>(p), 1, ' ');
}

std::string FormatThousands(const std::string& text)
{
    std::string s = text;
    GroupThousands(s);
    return s;
}

std::string FormatPercent(int32_t decimals, double x)
{
    // With at most 18 decimals even the largest double, 309 digits before the point, fits in the
    // buffer.
    const int d = std::clamp(decimals, 0, 18);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", d, x);
    return std::string(buffer) + "%";
}

std::string RemovePercentSigns(const std::string& text)
{
    std::string s = text;
    s.erase(std::remove(s.begin(), s.end(), '%'), s.end());
    return s;
}

std::string FormatSizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string EmptyToZero(const std::string& text) { return text.empty() ? "0" : text; }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

int32_t ExtractDigitsAsInt(const std::string& text)
{
    std::string kept;
    // Digits of separate numbers run together: "10 x 20" gives 1020.
    for (char c : text)
        if (IsDigitChar(c))
            kept += c;
    return DigitsToInt(kept);
}

int32_t ExtractSignedInt(const std::string& text)
{
    std::string kept;
    // Only a minus at index 0 counts, so a blank in front of it makes the result positive.
    for (size_t i = 0; i < text.size(); ++i)
        if (IsDigitChar(text[i]) || (i == 0 && text[i] == '-'))
            kept += text[i];
    return DigitsToInt(kept);
}

int32_t StrToIntLenient(const std::string& text)
{
    if (const std::optional<int32_t> v = ParseInt32(text))
        return *v;
    // Second try for padded or grouped numbers: "1 234" becomes 1234. Only blanks are removed, so
    // a TAB still leads to 0.
    std::string packed = text;
    packed.erase(std::remove(packed.begin(), packed.end(), ' '), packed.end());
    if (const std::optional<int32_t> v = ParseInt32(packed))
        return *v;
    return 0;
}

void ShadingLevelName(int32_t level, std::string& name)
{
    // The position in the table is the level number, so the order must match the stored levels.
    static constexpr const char* Keys[] = {"steNone", "steVeryLight", "steLight", "steMedium", "steHeavy",
                                           "steVeryHeavy"};
    if (level >= 0 && level < static_cast<int32_t>(std::size(Keys)))
        Translate(Keys[level], name);
}

void DensityLevelName(int32_t level, std::string& name)
{
    static constexpr const char* Keys[] = {"steVeryLow", "steLow", "steMedium", "steHigh", "steVeryHigh"};
    if (level >= 0 && level < static_cast<int32_t>(std::size(Keys)))
        Translate(Keys[level], name);
}

int32_t TabPosition(const std::string& text)
{
    const size_t p = text.find('\t');
    return p == std::string::npos ? 0 : static_cast<int32_t>(p + 1);
}

void SplitAtTab(std::string& text, std::string& first)
{
    const size_t p = text.find('\t');
    // Repeated calls peel off one field at a time. After the last one text is not emptied, so a
    // loop has to test for a TAB itself to know when to stop.
    if (p == std::string::npos) {
        first = text;
        return;
    }
    first = text.substr(0, p);
    text.erase(0, p + 1);
}

void SplitFileName(const std::string& path, std::string& name, std::string& extension)
{
    // The colon counts as a separator too, so a drive prefix without a slash is removed.
    const size_t slash = path.find_last_of("/\\:");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched only behind the last separator, so a dot in a folder name is no extension. The last
    // dot decides: "a.tar.gz" gives "a.tar" and ".gz", while ".cfg" gives an empty name.
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        name = file;
        extension.clear();
    } else {
        name = file.substr(0, dot);
        extension = file.substr(dot);
    }
}

std::string TrimTrailingControlChars(const std::string& text)
{
    size_t n = text.size();
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed, and would
    // be trimmed as control characters. Blanks (code 32) stay.
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32)
        --n;
    return text.substr(0, n);
}

void FoldAccents(std::string& text, bool keepGerman)
{
    // Language 1 is German; the umlauts are kept only if the caller asks for it as well.
    const bool foldGerman = !(GetLanguage() == 1 && keepGerman);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        // ASCII skips the lookup. A stray byte such as E9 comes back from NextCodePoint as that
        // code and is folded like é.
        const char folded = cp >= 0x80 ? FoldedLetter(cp, foldGerman) : 0;
        if (folded)
            out += folded;
        else
            out.append(text, start, i - start);
    }
    text = std::move(out);
}
