/*
 * Pictures built in memory show which bytes count as drawable, which pixels a small enhanced
 * metafile yields, and that the stream form preserves a picture. Both fixture helpers load their
 * bytes through SetMetafileBytes before anything is rendered or written.
 */
#include "core/graphics/MetafileRenderer.h"

#include "core/graphics/PictureGraphic.h"
#include "core/graphics/SmoothPicture.h"
#include "platform/BinaryStream.h"
#include "MetafileFixtures.h"

#include <gtest/gtest.h>

TEST(MetafileRendererTest, EnhancedMetafileIsDrawnThroughSvg)
{
    const TMetafile emf = EmfMetafile(20, 10, 0, 0, 10, 10, 0x0000FF00);
    ASSERT_EQ(emf.Format, TMetafileFormat::Emf);
    // The header holds inclusive bounds, 0 to 19 and 0 to 9, so each size is the last edge plus
    // one.
    EXPECT_EQ(emf.Width, 20);
    EXPECT_EQ(emf.Height, 10);
    ASSERT_TRUE(CanRenderMetafile(emf));
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(&emf), 20, 10, 2);
    // The rectangle covers the left part in green; the right stays transparent.
    EXPECT_EQ(smooth.AlphaAt(4, 5), 255);
    EXPECT_EQ(smooth.ColorAt(4, 5), 0x00FF00);
    EXPECT_EQ(smooth.AlphaAt(17, 5), 0);
}

TEST(MetafileRendererTest, ContentThatIsNoPictureCannotBeDrawn)
{
    EXPECT_FALSE(CanRenderMetafile(SvgMetafile("plain text")));
    EXPECT_FALSE(CanRenderMetafile(SvgMetafile("<svg this is broken")));
    std::vector<uint8_t> truncated = EmfBytes(20, 10, 0, 0, 10, 10, 0);
    // Cuts inside the 88-byte header: the signature survives, but the size field still announces
    // 168 bytes.
    truncated.resize(60);
    TMetafile emf;
    SetMetafileBytes(emf, truncated);
    EXPECT_FALSE(CanRenderMetafile(emf));
}

TEST(MetafileRendererTest, StreamFormRoundTripsAndAnEmptyBlockChangesNothing)
{
    const TMetafile emf = EmfMetafile(20, 10, 0, 0, 10, 10, 0x0000FF00);
    BinaryStream out;
    WriteMetafileToStream(out, emf);
    BinaryStream in(out.Data());
    TMetafile back;
    ReadMetafileFromStream(in, back);
    EXPECT_TRUE(SameMetafile(back, emf));
    EXPECT_EQ(back.Width, 20);
    EXPECT_EQ(MetafileSize(back), int64_t(emf.Bytes.size()));

    BinaryStream zero;
    zero.WriteInt32(0);
    // Must stay unread: position 4 below means only the zero length was consumed.
    zero.WriteInt32(77);
    zero.Seek(0);
    // Starts filled, so clearing the target on a zero length would fail the comparison.
    TMetafile kept = emf;
    ReadMetafileFromStream(zero, kept);
    EXPECT_EQ(zero.Position(), 4);
    EXPECT_TRUE(SameMetafile(kept, emf));
}
