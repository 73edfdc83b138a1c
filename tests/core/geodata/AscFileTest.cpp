/*
 * Checks the text format for lines of points: two numbers with a semicolon between them, one pair
 * to a line. Single lines are parsed first, good and bad, and then a whole file is written, read
 * back and damaged. The reader tells a missing file (false) from a bad line (AscLineError), and in
 * both cases leaves the caller's points as they were.
 */
#include "core/geodata/AscFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

TEST(ParseAscLine, SkipsLeadingTextAndReadsBothNumbers)
{
    const struct {
        const char* line;
        double x, y;
    } cases[] = {
        {"  12.5;-3.25", 12.5, -3.25}, {"E12.5;N+3", 12.5, 3},     {"-0.5;1e2", -0.5, 100},
        {"7;8 \r", 7, 8},              {"x=1.25 ; y=-2", 1.25, -2}, {"180.00000;-90.00000", 180, -90},
    };
    for (const auto& c : cases) {
        double x = 0, y = 0;
        ParseAscLine(c.line, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(y, c.y) << c.line;
    }
}

TEST(ParseAscLine, RefusesWhatIsNotTwoNumbers)
{
    for (const char* bad : {"12,5;3", "12.5", "12.5;", ";3", "abc;def", "1.5x;2", "-inf;2", "--1;2", ""}) {
        double x = 0, y = 0;
        EXPECT_THROW(ParseAscLine(bad, x, y), AscLineError) << bad;
    }
}

TEST(AscFile, RoundTripsAndNamesTheFileOfABadLine)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("a/b/Fluss1.ASC").toStdString();
    // No value has more than five decimals, which is what a written line keeps, so the points can
    // be compared exactly.
    const std::vector<TAscPoint> pts = {{12.5, -52.34}, {-179.99999, 0}, {0.00001, 89.5}};
    WriteAscFile(path, pts);
    std::vector<TAscPoint> back;
    ASSERT_TRUE(ReadAscFile(path, back));
    EXPECT_EQ(back, pts);
    EXPECT_EQ(FormatAscLine(-12.5, 3), "-12.50000;3.00000");

    EXPECT_FALSE(ReadAscFile(dir.filePath("missing.ASC").toStdString(), back));
    EXPECT_EQ(back, pts);  // untouched

    // Two good lines precede the bad one, so the check on back at the end shows that points
    // already parsed are not handed over when a later line fails.
    std::ofstream(path, std::ios::binary) << "1;2\r\n3;4\r\n5,5;6\r\n";
    try {
        ReadAscFile(path, back);
        FAIL() << "no error";
    } catch (const AscLineError& e) {
        EXPECT_NE(std::string(e.what()).find("Fluss1.ASC line 3"), std::string::npos) << e.what();
    }
    EXPECT_EQ(back, pts);
}
