/*
 * Checks a film time held as whole seconds plus frames at a given rate, and the tables of picture
 * sizes and rates for video output. Times are mostly built field by field through At(), then
 * changed or read by the method under test. The cases pin down how fractions round to frames, how
 * text and the 16-byte stream form are read, and which input throws. The format tests share one
 * table whose order matters, because results are positions in it: searches count from 1 and give 0
 * for not found, while the getters count from 0.
 */
#include <gtest/gtest.h>

#include "platform/BinaryStream.h"
#include "base/RangeError.h"
#include "studio/VideoFormats.h"
#include "studio/VideoTime.h"

#include <QByteArray>
#include <QStringList>
#include <limits>

namespace {
// Fills the fields directly, with no rounding, carry or range check, so a test can start from a
// time such as -3 s and -2 frames.
TVideoTime At(int32_t seconds, int32_t frames, double rate)
{
    TVideoTime t;
    t.Seconds = seconds;
    t.Frames = frames;
    t.FrameRate = rate;
    return t;
}
} // namespace

TEST(VideoTime, ANewTimeIsZeroAtFiftyFramesWithOneFrameCountAndNoStep)
{
    TVideoTime t;
    EXPECT_EQ(t.ToText(), "000000");
    EXPECT_EQ(t.FrameRate, 50.0);
    EXPECT_EQ(t.GetTotalFrames(), 0);
    // The two counts differ for an empty time: the total is 0 but GetFrameCount() gives 1. The
    // step is a plain 0.0, not the result of dividing by the zero total.
    EXPECT_EQ(t.GetFrameCount(), 1);
    EXPECT_EQ(t.GetFrameStep(), 0.0);
    EXPECT_TRUE(t.IsZero());
    // Both getters replace a zero length, one with a full second and the other with a millisecond,
    // so a caller can divide by the result.
    EXPECT_EQ(t.GetSecondsAtLeastOne(), 1.0);
    EXPECT_EQ(t.GetSecondsNonZero(), 0.001);
}

TEST(VideoTime, SetSecondsSnapsToFramesAndCarriesAFullSecond)
{
    struct Case { double seconds, rate; int32_t s, f; };
    const Case cases[] = {
        {2.99, 25, 3, 0},     // 2 s and 25 frames before the carry
        {2.5, 25, 2, 12},     // 12.5 frames: halves go to the even neighbour
        {2.54, 25, 2, 14},    // 13.5 frames -> 14
        {10.0, 25, 10, 0},
        {1.5, 29.97, 1, 15},  // 14.985 -> 15
    };
    for (const Case& c : cases) {
        // SetSeconds() takes the rate from the object, so the rate has to be in place first: half
        // a second is 12.5 frames at 25 but 14.985 at 29.97.
        TVideoTime t = At(0, 0, c.rate);
        t.SetSeconds(c.seconds);
        EXPECT_EQ(t.Seconds, c.s) << c.seconds;
        EXPECT_EQ(t.Frames, c.f) << c.seconds;
    }
    TVideoTime t;
    // 3e9 is above the int32_t limit of 2147483647 and NaN has no whole-second value. Converting
    // either to int32_t would be undefined behaviour, so both must throw.
    EXPECT_THROW(t.SetSeconds(3e9), RangeError);
    EXPECT_THROW(t.SetSeconds(std::numeric_limits<double>::quiet_NaN()), RangeError);
}

TEST(VideoTime, TotalsSecondsAndFractions)
{
    const TVideoTime t = At(10, 0, 25);
    EXPECT_EQ(t.GetTotalFrames(), 250);
    // The step is the share of the film that one frame takes: 1 / (10 x 25) = 0.004.
    EXPECT_DOUBLE_EQ(t.GetFrameStep(), 1.0 / 250);
    EXPECT_EQ(t.FrameAtFraction(0.5), 125);
    // 10 x 0.25 = 2.5 goes down to 2 and 10 x 0.75 = 7.5 goes up to 8, so ties are checked in both
    // directions.
    EXPECT_EQ(At(0, 10, 25).FrameAtFraction(0.25), 2);  // halves go to the even neighbour
    EXPECT_EQ(At(0, 10, 25).FrameAtFraction(0.75), 8);
    EXPECT_DOUBLE_EQ(At(2, 5, 25).GetSeconds(), 2.2);
    // 2147483647 x 25 is far beyond 32 bits; the total must throw instead of wrapping round.
    EXPECT_THROW(At(std::numeric_limits<int32_t>::max(), 0, 25).GetTotalFrames(), RangeError);
}

TEST(VideoTime, TextIsMinutesSecondsFramesAndReadsLeniently)
{
    EXPECT_EQ(At(85, 3, 25).ToText(), "012503");
    // 6000 s are 100 minutes, so the minutes take three digits: 100, 00, 07. Two digits are a
    // minimum width, not a limit.
    EXPECT_EQ(At(6000, 7, 25).ToText(), "1000007");

    struct Case { const char* text; double rate; int32_t seconds, frames; };
    // Two characters each are read as minutes, seconds and frames, and missing parts count as 0.
    // In "998877" 99 and 88 are held to 59 and 77 to 24, which gives 59 x 60 + 59 = 3599 s.
    const Case cases[] = {
        {"998877", 25, 3599, 24},  // clamped; frames stay below the rate
        {"01", 25, 60, 0},
        {"012503", 25, 85, 3},
        {" 1 2 3", 25, 62, 3},     // blanks inside a part are removed
        {"xx10yy", 25, 10, 0},     // what is not a number reads as 0
        {"", 25, 0, 0},
        {"000049", 50, 0, 49},
        {"000050", 50, 0, 49},
    };
    for (const Case& c : cases) {
        // Starting from 7 s and 7 frames shows up a part that FromText() fails to overwrite, which
        // a zero start would hide.
        TVideoTime t = At(7, 7, c.rate);
        t.FromText(c.text);
        EXPECT_EQ(t.Seconds, c.seconds) << c.text;
        EXPECT_EQ(t.Frames, c.frames) << c.text;
        EXPECT_EQ(t.FrameRate, c.rate) << c.text;
    }
}

TEST(VideoTime, ComparisonsClampAndSavedPosition)
{
    // Without frames the rate makes no difference to SameTime(), but 3 frames are 0.12 s at 25 and
    // 0.1 s at 30. Equals() compares the rate too.
    EXPECT_TRUE(At(5, 0, 25).SameTime(At(5, 0, 30)));
    EXPECT_FALSE(At(5, 3, 25).SameTime(At(5, 3, 30)));
    EXPECT_TRUE(At(5, 3, 25).SameTime(At(5, 3, 25)));
    EXPECT_FALSE(At(5, 0, 25).Equals(At(5, 0, 30)));
    EXPECT_TRUE(At(5, 2, 25).Equals(At(5, 2, 25)));

    TVideoTime t = At(-3, -2, 25);
    t.ClampTo(At(10, 0, 30));
    EXPECT_EQ(t.Seconds, 0);
    EXPECT_EQ(t.Frames, 0);
    // Above the limit, seconds and frames are copied from it while the rate stays 25. The frame
    // number is not converted, so 6 frames at 30 become 6 frames at 25.
    t = At(12, 4, 25);
    t.ClampTo(At(10, 6, 30));
    EXPECT_TRUE(t.Equals(At(10, 6, 25)));

    t = At(4, 2, 25);
    t.StorePosition();
    t.Seconds = 9;
    t.Frames = 1;
    t.RestorePosition();
    EXPECT_TRUE(t.Equals(At(4, 2, 25)));
}

TEST(VideoTime, FrameGridHelpers)
{
    // Only the rate matters to these helpers; one frame at 25 is 0.04 s. Snapping 1.013 s gives
    // 25.325 frames, rounded to 25, which is 1.0 s.
    const TVideoTime rate25 = At(0, 0, 25);
    EXPECT_DOUBLE_EQ(AddOneFrame(rate25, 1.0), 1.04);
    EXPECT_DOUBLE_EQ(SubtractOneFrame(rate25, 1.0), 0.96);
    double s = 1.013;
    SnapSecondsToFrames(s, rate25);
    EXPECT_DOUBLE_EQ(s, 1.0);

    double x = 0.5;
    RescaleFractionAbsolute(x, At(10, 0, 25), At(4, 0, 25));
    EXPECT_EQ(x, 1.0);  // 5 s lies past the new end
    // The absolute form keeps the moment, not the share: 0.2 of 10 s is 2 s, which is 0.5 of the
    // new 4 s.
    x = 0.2;
    RescaleFractionAbsolute(x, At(10, 0, 25), At(4, 0, 25));
    EXPECT_DOUBLE_EQ(x, 0.5);
    // A new length of zero has no valid fraction, so the result is 0.0 and not a division by zero.
    x = 0.5;
    RescaleFractionAbsolute(x, At(10, 0, 25), At(0, 0, 25));
    EXPECT_EQ(x, 0.0);

    x = 0.1013;  // 1.013 s of a 10 s film snaps to 1 s
    RescaleFractionRelative(x, At(10, 0, 25));
    EXPECT_DOUBLE_EQ(x, 0.1);
    x = 0.7;
    RescaleFractionRelative(x, At(0, 0, 25));
    EXPECT_EQ(x, 0.0);
}

TEST(VideoTime, StreamFormIsSixteenBytesAndRoundTrips)
{
    // struct.pack('<iid', 83, 7, 29.97)
    const QByteArray expected = QByteArray::fromHex("5300000007000000b81e85eb51f83d40");
    BinaryStream out;
    At(83, 7, 29.97).SaveToStream(out);
    EXPECT_EQ(out.Data(), expected);

    BinaryStream in(expected, "film");
    // Starts at the default 50 frames, so the final comparison also proves that the rate was read.
    TVideoTime t;
    t.LoadFromStream(in);
    EXPECT_TRUE(t.Equals(At(83, 7, 29.97)));
    EXPECT_TRUE(in.AtEnd());
}

TEST(VideoTime, AHostileStoredTimeIsRefusedAndLeavesTheTimeAlone)
{
    const char* hostile[] = {
        "5300000007000000b81e85eb51f8",      // truncated
        "ffffff7f000000000000000000003940",  // max seconds at 25 fps overflows
        "0a000000000000000000000000000000",  // rate 0
        "0a00000000000000000000000000f8ff",  // rate NaN
        "0a0000000000000000000000000040c0",  // negative rate (-32)
    };
    for (const char* hex : hostile) {
        BinaryStream in(QByteArray::fromHex(hex), "film");
        // The time holds known values so that a partial load would show: the truncated input still
        // has complete seconds and frames, yet neither may be stored before the whole record is
        // accepted.
        TVideoTime t = At(4, 2, 25);
        EXPECT_THROW(t.LoadFromStream(in), StreamError) << hex;
        EXPECT_TRUE(t.Equals(At(4, 2, 25))) << hex;
    }
}

namespace {
// The sizes and rates the video output offers.
TVideoFormats VideoOutputFormats()
{
    // The tests below rely on this order. "HDV 720p30" is the fourth entry, so FindFormat()
    // returns 4 for it and GetFormat() reaches it with 3.
    TVideoFormats f;
    f.AddFormat(720, 480, 29.97, "NTSC");
    f.AddFormat(720, 576, 25, "PAL");
    f.AddFormat(1280, 720, 25, "HDV 720p25");
    f.AddFormat(1280, 720, 29.97, "HDV 720p30");
    f.AddFormat(1440, 1080, 25, "HDV 1080p25");
    f.AddFormat(1440, 1080, 29.97, "HDV 1080p30");
    f.AddFormat(1920, 1080, 25, "HDTV 1080p25");
    f.AddFormat(1920, 1080, 29.97, "HDTV 1080p30");
    for (double r : {23.976, 24.0, 25.0, 29.97, 30.0, 50.0, 59.94, 60.0})
        f.AddRate(r);
    return f;
}
} // namespace

TEST(VideoFormats, FindFormatByTheRulesOfRateAndAdoption)
{
    const TVideoFormats f = VideoOutputFormats();
    struct Case { int32_t w, h; bool adopt; double rate; int32_t index; double rateAfter; };
    // The rate goes in and out: with adopt set, a match replaces it by the format's own rate, as
    // 30 becomes 25 for 720 x 576. An unknown size returns 0 and leaves it unchanged.
    const Case cases[] = {
        {1280, 720, true, 30, 4, 29.97},    // "HDV 720p30", rate adopted
        {1280, 720, true, 25, 3, 25},       // "HDV 720p25"
        {1280, 720, false, 30, 4, 30},      // last of the size, rate kept
        {1280, 720, false, 29.97, 4, 29.97},
        {720, 576, true, 30, 2, 25},
        {800, 600, true, 25, 0, 25},
    };
    for (const Case& c : cases) {
        double rate = c.rate;
        EXPECT_EQ(f.FindFormat(c.w, c.h, c.adopt, rate), c.index) << c.w << "x" << c.h << " " << c.rate;
        EXPECT_EQ(rate, c.rateAfter) << c.w << "x" << c.h << " " << c.rate;
    }

    // These sizes carry no rate, so even with adopt set there is nothing to take over and 12
    // stays.
    TVideoFormats flash;
    flash.AddSize(320, 240);
    flash.AddNamedSize(640, 480, "VGA");
    double rate = 12;
    EXPECT_EQ(flash.FindFormat(640, 480, true, rate), 2);  // by size alone
    EXPECT_EQ(rate, 12.0);
    EXPECT_EQ(flash.FindFormat(641, 480, true, rate), 0);
}

TEST(VideoFormats, CaptionsRatesAndAccess)
{
    const TVideoFormats f = VideoOutputFormats();
    QStringList sizes, rates;
    f.ListFormats(sizes);
    f.ListFrameRates(rates);
    ASSERT_EQ(sizes.size(), 8);
    EXPECT_EQ(sizes[1], "720 x 576   (PAL)");
    TVideoFormats plain;
    plain.AddSize(320, 240);
    plain.AddFrameRate(12.5, "Half");
    QStringList plainSizes, plainRates;
    plain.ListFormats(plainSizes);
    plain.ListFrameRates(plainRates);
    EXPECT_EQ(plainSizes[0], "320 x 240");
    EXPECT_EQ(plainRates[0], QString::fromStdString(FrameRateText(12.5) + "   (Half)"));
    ASSERT_EQ(rates.size(), 8);
    EXPECT_EQ(rates[0], QString::fromStdString(FrameRateText(23.976)));
    EXPECT_EQ(rates[1], "24");

    EXPECT_EQ(f.FindFrameRate(29.97), 4);
    EXPECT_EQ(f.FindFrameRate(12), 0);
    int32_t w = 0, h = 0;
    double r = 0;
    f.GetFormat(3, w, h, r);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(r, 29.97);
    EXPECT_EQ(f.GetFrameRate(7), 60.0);
    // The eight rates have indices 0 to 7, so 8 is the first one past the end.
    EXPECT_THROW(f.GetFrameRate(8), RangeError);
    EXPECT_THROW(f.GetFormat(-1, w, h, r), RangeError);
}
