/*
 * Checks the conversions between numbers and display texts: tab-separated strings, angles,
 * coordinate codes, grouped numbers, file names and accent folding. The coordinate tests run in a
 * fixture that sets known compass words and restores the map rotation, because the formatters read
 * shared state rather than taking it as arguments. Latitude counts positive towards the south
 * here, so 12.25 is South and -30 is N. Parsers differ on bad input: some return 0, others throw
 * RangeError.
 */
#include "core/settings/TextFormatting.h"

#include <gtest/gtest.h>

TEST(SplitAtTab, CutsAtTheFirstTabOrTakesTheWholeText)
{
    std::string text = "steOK\tGut\tFine";
    std::string first;
    SplitAtTab(text, first);
    EXPECT_EQ(first, "steOK");
    EXPECT_EQ(text, "Gut\tFine");

    text = "no tab here";
    first = "old";
    // Without a tab both strings end up with the whole text. A loop that splits until the text is
    // empty would therefore never end on its last part.
    SplitAtTab(text, first);
    EXPECT_EQ(first, "no tab here");
    EXPECT_EQ(text, "no tab here");

    text = "\t";
    SplitAtTab(text, first);
    EXPECT_EQ(first, "");
    EXPECT_EQ(text, "");

    text = "";
    first = "old";
    SplitAtTab(text, first);
    EXPECT_EQ(first, "");
    EXPECT_EQ(text, "");
}

// Counting from 1 leaves 0 free to mean that there is no tab.
TEST(TabPosition, IsOneBasedAndZeroWithoutTab)
{
    EXPECT_EQ(TabPosition("abc"), 0);
    EXPECT_EQ(TabPosition("\tabc"), 1);
    EXPECT_EQ(TabPosition("ab\tc\t"), 3);
    EXPECT_EQ(TabPosition(""), 0);
}

#include "core/settings/MapSettings.h"
#include "base/RangeError.h"
#include "tests/core/settings/LocaleFixture.h"

namespace {

// Saves the shared map rotation and restores it after each test, since the grid label test changes
// it. The base SetUp runs first and the base TearDown last, so this state is nested inside the
// base fixture's.
class CoordinateTextTest : public LocaleStateTest {
protected:
    void SetUp() override
    {
        LocaleStateTest::SetUp();
        // The order matters: the first four words appear in the long angle texts, the last four
        // letters in the grid labels, each as north, south, west, east.
        CompassWords = {"North", "South", "West", "East", "N", "S", "W", "E"};
        savedRotLon = CurrentMapSettings().Rec.RotationLon;
        savedRotLat = CurrentMapSettings().Rec.RotationLat;
    }
    void TearDown() override
    {
        CurrentMapSettings().Rec.RotationLon = savedRotLon;
        CurrentMapSettings().Rec.RotationLat = savedRotLat;
        LocaleStateTest::TearDown();
    }
    double savedRotLon = 0, savedRotLat = 0;
};

const std::string Deg = "\xC2\xB0";

} // namespace

TEST_F(CoordinateTextTest, AngleTextsAlwaysShowThreePartsAndHemisphere)
{
    EXPECT_EQ(FormatDMS(8.5), "8" + Deg + "30'0''");
    EXPECT_EQ(FormatLongitudeDMS(-8.5), "8" + Deg + "30'0'' West");
    EXPECT_EQ(FormatLatitudeDMS(0), "0" + Deg + "0'0'' North");
    EXPECT_EQ(FormatLatitudeDMS(12.25), "12" + Deg + "15'0'' South");
}

TEST_F(CoordinateTextTest, RoundedAnglesFollowTheScale)
{
    struct Case {
        double x, p;
        std::string text;
    };
    // A larger p gives finer steps, and trailing zero parts are left out. 12.3456 is 12 degrees
    // 20' 44.16'', which at p = 100 rounds to 20'30''. Ties go to the even step, so 45.5 becomes
    // 46 but 44.5 becomes 44.
    const Case cases[] = {
        {12.3456, 100, "12" + Deg + "20'30''"},
        {45.5, 1, "46" + Deg},
        {44.5, 1, "44" + Deg},
        {0.99999, 2, "1" + Deg},
        {10.999, 10000, "10" + Deg + "59'56''"},
        {-7.25, 4.5, "7" + Deg + "20'"},  // 10-minute steps: the tie 43.5 goes to 44
        {30.0, 0.1, "30" + Deg},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAngleRounded(c.x, c.p), c.text) << c.x << " at " << c.p;
    EXPECT_EQ(FormatAngleRounded(5, 0), "5" + Deg);  // a zero scale does not divide by zero
}

TEST_F(CoordinateTextTest, GridLabelsTurnToGeographicCoordinates)
{
    CurrentMapSettings().Rec.RotationLon = 0;
    CurrentMapSettings().Rec.RotationLat = 0;
    EXPECT_EQ(FormatGridLongitude(0, 1), "0" + Deg);
    EXPECT_EQ(FormatGridLatitude(30, 1), "30" + Deg + "S");
    EXPECT_EQ(FormatGridLatitude(-30, 1), "30" + Deg + "N");
    CurrentMapSettings().Rec.RotationLon = 10;
    // The rotation is added to the grid value: -180 + 10 = -170, shown as 170 W. The sum 0 carries
    // no letter.
    EXPECT_EQ(FormatGridLongitude(-180, 1), "170" + Deg + "W");
    EXPECT_EQ(FormatGridLongitude(-10, 1), "0" + Deg);
}

TEST_F(CoordinateTextTest, CoordinateCodesRoundTrip)
{
    // The fields have fixed widths: three characters for degrees, padded with blanks, two each for
    // minutes and seconds, then the letter. Latitude has only two for degrees: 48.1375 is 48, 08,
    // 15.
    EXPECT_EQ(FormatLongitudeCode(8.5), "  83000E");
    EXPECT_EQ(FormatLongitudeCode(-0.5), "  03000W");
    EXPECT_EQ(FormatLatitudeCode(48.1375), "480815S");
    EXPECT_EQ(FormatLongitudeCode(12345.0), "");
    EXPECT_EQ(FormatLatitudeCode(12345.0), "");
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("  83000E"), 8.5);
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("  83000W"), -8.5);
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("  83000e"), 8.5);
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("  83000"), -8.5);   // no letter: west
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("  83000X"), -8.5);
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("9999999E"), 180);  // limited fields
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("9999999E trailing"), 180);
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("999999999E"), -180);  // the letter is the eighth character
    // The comparison treats -0.0 and 0.0 as equal, so only the zero is checked, not its sign.
    EXPECT_DOUBLE_EQ(ParseLongitudeCode(""), -0.0);
    EXPECT_DOUBLE_EQ(ParseLongitudeCode("abcdefgE"), 0);
    EXPECT_DOUBLE_EQ(ParseLatitudeCode("480815S"), 48.1375);
    EXPECT_DOUBLE_EQ(ParseLatitudeCode("999999S"), 90);
    // Codes hold whole seconds, so a round trip may be off by half a second. Halving v keeps the
    // latitudes within 90.
    for (double v : {0.0, 8.5, -0.5, 179.999722222, -123.456666667, 12.0 + 1.0 / 3600}) {
        EXPECT_NEAR(ParseLongitudeCode(FormatLongitudeCode(v)), v, 0.5 / 3600) << v;
        EXPECT_NEAR(ParseLatitudeCode(FormatLatitudeCode(v / 2)), v / 2, 0.5 / 3600) << v;
    }
}

TEST(NumberTexts, GroupingPercentAndLenientParsing)
{
    // The minus sign counts as a character when grouping, so it ends up apart from the digits in
    // "- 123 456".
    const std::pair<std::string, std::string> grouped[] = {
        {"", ""}, {"123", "123"}, {"1234", "1 234"}, {"1234567", "1 234 567"}, {"-123456", "- 123 456"}};
    for (const auto& [in, out] : grouped)
        EXPECT_EQ(FormatThousands(in), out);
    EXPECT_EQ(FormatPercent(1, 12.25), "12.2%");
    EXPECT_EQ(FormatPercent(0, 99.6), "100%");
    EXPECT_EQ(RemovePercentSigns("5%%"), "5");
    EXPECT_EQ(FormatSizeText(800, 600), "800 x 600");
    EXPECT_EQ(EmptyToZero(""), "0");
    EXPECT_EQ(ExtractDigitsAsInt("12 345 km"), 12345);
    EXPECT_EQ(ExtractDigitsAsInt("none"), 0);
    EXPECT_EQ(ExtractSignedInt("-1 200"), -1200);
    // A minus counts only at the start; elsewhere it is dropped like other non-digits.
    EXPECT_EQ(ExtractSignedInt("1-2"), 12);
    EXPECT_THROW(ExtractSignedInt("-"), RangeError);
    EXPECT_THROW(ExtractDigitsAsInt("12345678901"), RangeError);
    EXPECT_EQ(ExtractSignedInt("-2147483648"), INT32_MIN);
    // Plain decimals only: no hex, no decimal separator; blanks are dropped second.
    const std::pair<std::string, int32_t> lenient[] = {
        {"42", 42}, {"-7", -7}, {"+7", 7}, {"1 000", 1000}, {" 12 ", 12}, {"$1A", 0}, {"0x10", 0},
        {"1,5", 0}, {"1.5", 0}, {"", 0}, {"2147483648", 0}, {"-2147483648", INT32_MIN}, {"-", 0}};
    for (const auto& [in, out] : lenient)
        EXPECT_EQ(StrToIntLenient(in), out) << in;
}

TEST_F(CoordinateTextTest, LevelNamesFileNamesAndAccents)
{
    std::string name = "kept";
    // A level out of range leaves the name untouched, so callers keep whatever it held before.
    ShadingLevelName(6, name);
    EXPECT_EQ(name, "kept");
    DensityLevelName(-1, name);
    EXPECT_EQ(name, "kept");
    ShadingLevelName(0, name);
    EXPECT_NE(name, "kept");

    std::string stem, ext;
    SplitFileName("/maps/Data/World.TIF", stem, ext);
    EXPECT_EQ(stem, "World");
    EXPECT_EQ(ext, ".TIF");
    SplitFileName("noext", stem, ext);
    EXPECT_EQ(stem, "noext");
    EXPECT_EQ(ext, "");
    EXPECT_EQ(TrimTrailingControlChars("a\tb\r\n"), "a\tb");

    struct Case {
        uint8_t language;
        bool keep;
        std::string in, out;
    };
    // The keep flag works only together with language 1: the same umlaut is folded for language 0
    // even with keep set. It does not protect every letter, as the thorn becomes P in both
    // languages.
    const Case cases[] = {
        {1, true, "Zürich", "Zürich"},   {1, false, "Zürich", "Zurich"},     {0, true, "Zürich", "Zurich"},
        {1, true, "Þingvellir", "Pingvellir"}, {0, false, "Þingvellir", "Pingvellir"}, {0, false, "Àlamo", "Àlamo"},
        {0, false, "Straße", "Strase"}, {0, false, "São Tomé", "Sao Tome"}, {0, false, "Œuvre", "Œuvre"}};
    for (const Case& c : cases) {
        // FoldAccents takes the language from this shared variable, so it has to be set before the
        // call.
        Language = c.language;
        std::string t = c.in;
        FoldAccents(t, c.keep);
        EXPECT_EQ(t, c.out) << c.in;
    }
}
