#pragma once
// Small text functions shared by the map core and the editor: angles as degree,
// minute and second texts, graticule labels rounded to the map's scale, the
// fixed-width coordinate codes of the object property window, number texts,
// level names, TAB and file-name splitting, and accent folding. Texts are UTF-8;
// latitudes are positive to the south.
#include <cstdint>
#include <string>

// The degree sign, minutes and seconds marks of angle texts.
inline constexpr const char* DegreeSign = "\xC2\xB0";
inline constexpr const char* MinuteMark = "'";
inline constexpr const char* SecondMark = "''";

// Hemisphere words and letters in the interface language: x > 0 is east and
// south, anything else (0 included) west and north.
std::string LongitudeWord(double x);
std::string LatitudeWord(double x);
std::string LongitudeLetter(double x);
std::string LatitudeLetter(double x);

std::string FormatDegreesPart(double x);
std::string FormatMinutesPart(double x);
std::string FormatSecondsPart(double x);
// All three parts, always: 8.5 gives 8°30'0''.
std::string FormatDMS(double x);
std::string FormatLongitudeDMS(double x);
std::string FormatLatitudeDMS(double x);

// |x| rounded to a step the scale (pixels per degree) can show, with zero minutes
// and seconds left out; the sign is dropped.
std::string FormatAngleRounded(double x, double pixelsPerDegree);
std::string FormatLongitudeRounded(double x, double pixelsPerDegree);
std::string FormatLatitudeRounded(double x, double pixelsPerDegree);
// Graticule labels: the angle turned from the rotated frame to geographic
// coordinates, followed directly by the hemisphere letter (none at 0).
std::string FormatGridLongitude(double x, double pixelsPerDegree);
std::string FormatGridLatitude(double x, double pixelsPerDegree);

// Coordinate codes: degrees padded with blanks (3 for longitudes, 2 for latitudes),
// minutes and seconds with two digits each, then the hemisphere letter. Empty for
// the missing-position value 12345.
std::string FormatLongitudeCode(double x);
std::string FormatLatitudeCode(double x);
// The parsers never fail: fields that are not numbers count as 0, out-of-range
// fields are limited, a missing or unknown letter means west (north).
double ParseLongitudeCode(const std::string& text);
double ParseLatitudeCode(const std::string& text);
std::string PadLeftBlanks(int32_t value, int32_t width);
std::string PadTwoDigits(int32_t value);

// Blanks between groups of three characters counted from the right (it works on
// characters: -123456 gives "- 123 456").
void GroupThousands(std::string& text);
std::string FormatThousands(const std::string& text);
// Fixed notation with the given decimals, then "%".
std::string FormatPercent(int32_t decimals, double x);
std::string RemovePercentSigns(const std::string& text);
std::string FormatSizeText(int32_t width, int32_t height);
std::string EmptyToZero(const std::string& text);
bool IsDigitChar(char c);
// The integer of all digits of the text, every other character dropped; 0 without
// digits. ExtractSignedInt keeps a "-" that is the very first character. Both
// raise RangeError when the kept characters are no int32 (too long, a lone "-").
int32_t ExtractDigitsAsInt(const std::string& text);
int32_t ExtractSignedInt(const std::string& text);
// A plain decimal int32 with an optional sign (no hex, no decimal separator, no
// blanks); failing that, the same with every blank removed; failing that, 0.
int32_t StrToIntLenient(const std::string& text);

// Translated level names; any other level leaves name unchanged.
void ShadingLevelName(int32_t level, std::string& name);
void DensityLevelName(int32_t level, std::string& name);

// 1-based position of the first TAB character, 0 when there is none.
int32_t TabPosition(const std::string& text);

// With a TAB in text: first := what precedes it, text := what follows it. Without a
// TAB: first := the whole text, and text stays as it is.
void SplitAtTab(std::string& text, std::string& first);

// name: the file name without its extension; extension: with its dot.
void SplitFileName(const std::string& path, std::string& name, std::string& extension);
// The text without the control characters (codes 0..31) at its end.
std::string TrimTrailingControlChars(const std::string& text);
// Accented letters of the Windows-1252 code page become their plain letters, one
// letter each; the German umlauts and sharp s stay when the interface language is
// German and keepGerman is set. Other characters are kept.
void FoldAccents(std::string& text, bool keepGerman);
