/*
 * Checks the colour helpers on fixed examples: conversion between stored colours, channel records
 * and Qt colours, then blending and scaling, then system colours. A stored colour keeps red in its
 * low byte while qRgb takes red first, so unequal channels such as those of 0x0080FF expose a
 * swap.
 */
#include "core/graphics/ColorHelpers.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SystemColors.h"
#include "base/RangeError.h"

#include <gtest/gtest.h>

TEST(ColorHelpers, ConvertsBetweenStoredColoursAndChannels)
{
    const TRGBRec orange = ColorToRGBRec(0x0080FF);
    EXPECT_TRUE(SameRGBRec(orange, MakeRGBRec(255, 128, 0)));
    EXPECT_EQ(RGBRecToColor(orange), 0x0080FF);
    // Channels are joined unclamped: red 256 spills into green.
    EXPECT_EQ(RGBRecToColor(MakeRGBRec(256, 0, 0)), 0x000100);
    // 40000 x 65,536 = 2,621,440,000 does not fit a signed 32-bit colour, so this join throws
    // where red 256 merely spilled over.
    EXPECT_THROW(RGBRecToColor(MakeRGBRec(0, 0, 40000)), RangeError);
    TRGBBytes bytes;
    ColorToRGBBytes(0x123456, bytes);
    EXPECT_EQ(bytes.Red, 0x56);
    EXPECT_EQ(bytes.Green, 0x34);
    EXPECT_EQ(bytes.Blue, 0x12);
    EXPECT_EQ(TColorToQRgb(0x0080FF), qRgb(255, 128, 0));
    EXPECT_EQ(QRgbToTColor(qRgb(255, 128, 0)), 0x0080FF);
}

TEST(ColorHelpers, InterpolatesMixesAndScalesWithClamping)
{
    TRGBRec r;
    InterpolateRGBRec(MakeRGBRec(0, 0, 0), MakeRGBRec(255, 255, 255), r, 0.5);
    EXPECT_TRUE(SameRGBRec(r, MakeRGBRec(128, 128, 128)));  // 127.5 rounds to even
    // A factor of 1.5 would give 382.5 per channel; the result stops at 255.
    InterpolateRGBRec(MakeRGBRec(0, 0, 0), MakeRGBRec(255, 255, 255), r, 1.5);
    EXPECT_TRUE(SameRGBRec(r, MakeRGBRec(255, 255, 255)));
    // The weight belongs to the first colour: 200 x 0.25 = 50, 100 x 0.75 = 75, and equal channels
    // stay at 100.
    MixRGBRec(MakeRGBRec(200, 0, 100), MakeRGBRec(0, 100, 100), r, 0.25);
    EXPECT_TRUE(SameRGBRec(r, MakeRGBRec(50, 75, 100)));
    // W = 0 ignores the colour, even a system colour; W = 1 returns it unchanged.
    EXPECT_EQ(MixColorWithRGB(int32_t(0x80000005), MakeRGBRec(1, 2, 3), 0.0), 0x030201);
    EXPECT_EQ(MixColorWithRGB(int32_t(0x80000005), MakeRGBRec(1, 2, 3), 1.0), int32_t(0x80000005));
    // 0x40 is 64, and 64 x 5 = 320 is cut to 255 in each channel.
    EXPECT_EQ(ScaleColor(0x404040, 5.0), 0xFFFFFF);
    EXPECT_EQ(ScaleColor(0x404040, 0.5), 0x202020);
    TRGBRec wild = MakeRGBRec(-5, 300, 255);
    ClampRGBRec(wild);
    EXPECT_TRUE(SameRGBRec(wild, MakeRGBRec(0, 255, 255)));
}

TEST(ColorHelpers, SystemColoursReachQtAsTheirSchemeColour)
{
    EXPECT_EQ(TColorToQRgb(SystemColor(sciButtonFace)), qRgb(240, 240, 240));
    EXPECT_EQ(TColorToQRgb(SystemColor(sciHighlight)), qRgb(0, 120, 215));
    EXPECT_EQ(TColorToQColor(SystemColor(sciWindowText)), QColor(0, 0, 0));

    // Pen and brush set from a system colour paint the scheme's colour, not the
    // index bits read as channels.
    TRG raster;
    raster.Allocate(4, 4, rgkRGB);
    raster.FillRectColor(0, 0, 4, 4, SystemColor(sciHighlight));
    EXPECT_EQ(raster.GetPixelColor(0, 0), SystemColorValue(sciHighlight));
    EXPECT_EQ(raster.GetPixelColor(2, 2), SystemColorValue(sciHighlight));
}
