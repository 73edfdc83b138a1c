/*
 * Checks text conversion between Windows code page 1252 and UTF-8, the fixed-size string and the
 * checked number conversions, mostly against small literal cases.
 */
#include "base/RangeError.h"
#include "base/ShortString.h"
#include "base/Win1252.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Win1252, RoundTripsTheWholeDefinedPage)
{
    std::string all;
    // Byte 0 is left out; the other 255 are converted together.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(win1252::FromUtf8(win1252::ToUtf8(all)), all);
}

TEST(Win1252, DiffersFromLatin1InTheC1Range)
{
    // Byte 80 hex is the euro sign here but a control character in Latin-1.
    EXPECT_EQ(win1252::ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(win1252::FromUtf8("M\u00FCnchen \u20AC"), "M\xFCnchen \x80");
    // Three UTF-8 bytes give a single question mark, one for the character.
    EXPECT_EQ(win1252::FromUtf8("\u4E2D"), "?");       // outside the page
    EXPECT_EQ(win1252::FromUtf8("a\xC3"), "a?");         // truncated sequence
}

TEST(ShortString, CutsToItsFieldAndClampsADamagedLength)
{
    ShortString<8> s{};
    s.set("ABCDEFGHIJ");
    EXPECT_EQ(s.length, 8);
    EXPECT_EQ(s.str(), "ABCDEFGH");
    // The length now claims more than the 8 bytes the field holds.
    s.length = 200;
    EXPECT_EQ(s.bytes().size(), 8u);
}

TEST(CheckedArithmetic, RoundsTiesToEvenAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(checked::Round(2.5), 2);
    EXPECT_EQ(checked::Round(3.5), 4);
    EXPECT_EQ(checked::Round(-2.5), -2);
    EXPECT_EQ(checked::Trunc(-2.7), -2);
    EXPECT_THROW(checked::Round(std::nan("")), RangeError);
    EXPECT_THROW(checked::Trunc(std::numeric_limits<double>::infinity()), RangeError);
    EXPECT_THROW(checked::Round(3e9), RangeError);
    EXPECT_THROW((checked::Store<uint8_t>(256)), RangeError);
    EXPECT_EQ((checked::Store<uint8_t>(255)), 255);
    // The value comes first, then the bounds 1 and 10.
    EXPECT_THROW(checked::InRange(0, 1, 10), RangeError);
}
