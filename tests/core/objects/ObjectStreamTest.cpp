/*
 * Exercises the stream format of single objects, along with cloning and animation properties. An
 * object is written as a four-byte type code, the part of its kind, and then the base part shared
 * by all kinds. ReadObject makes a new object from the code, while LoadFromStream fills an
 * existing one from the bytes behind it, so the tests cut off four bytes before calling it.
 * Comparing the bytes an object writes shows whether its state survived a round trip, a refused
 * read or the end of a clone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectStream.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/PictureObject.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"
#include "tests/core/objects/SampleObjects.h"

namespace {

QByteArray Bytes(const TVectorObject& object)
{
    BinaryStream stream;
    WriteObject(stream, object);
    return stream.Data();
}

// The size of a raster in the stream depends on its content. The tests add it in to find the
// fields that lie behind it.
int64_t RasterStreamSize(const TRG& raster)
{
    BinaryStream stream;
    SaveRGToStream(raster, stream);
    return stream.Size();
}

} // namespace

TEST(ObjectStream, EveryKindStreamsOutAndBackByteIdentical)
{
    for (auto& object : samples::AllKinds()) {
        SCOPED_TRACE(object->GetKindName());
        // Reading drops the view index, so any other value would make the second write differ.
        object->Header.ViewIndex = NoViewItem;
        const QByteArray written = Bytes(*object);
        BinaryStream in(written, "object");
        const auto read = ReadObject(in);
        // The reader must consume exactly what the writer produced; in a list the next object
        // starts right here.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read->GetKind(), object->GetKind());
        EXPECT_EQ(read->GetKindName(), object->GetKindName());
        EXPECT_EQ(read->GetId(), object->GetId());
        EXPECT_EQ(Bytes(*read), written);
    }
}

TEST(ObjectStream, BasePartFollowsTheKindPartAtFixedOffsets)
{
    auto point = samples::PathPoint(77);
    point->Header.ViewIndex = 9;
    point->Opacity = 60;
    point->DisplayState = 2;
    // Following itself gives the point a partner whose ID is known, to be found as the last field.
    point->FollowPartner(*point, -3, 4);
    const QByteArray bytes = Bytes(*point);
    const int64_t raster = RasterStreamSize(point->GetBitmap());
    // Type code and path ID, the raster, a header of 32 bytes, two blocks of 24, then 12 bytes for
    // flags, opacity and display state and 16 for the partner.
    ASSERT_EQ(bytes.size(), 4 + 4 + raster + 32 + 24 + 24 + 12 + 16);

    BinaryStream s(bytes);
    EXPECT_EQ(s.ReadInt32(), 5);   // type code of a path point
    EXPECT_EQ(s.ReadInt32(), 77);  // owning path
    s.Skip(raster);
    const int64_t header = s.Position();
    EXPECT_EQ(s.ReadInt32(), point->GetId());
    EXPECT_EQ(s.ReadInt32(), 9);  // written as it is; reading drops it
    EXPECT_EQ(uint8_t(bytes[int(header + 8)]), GenKindUser);
    // The key is stored with its length in front.
    EXPECT_EQ(uint8_t(bytes[int(header + 9)]), 4);  // "noID"
    EXPECT_EQ(bytes[int(header + 26)], 0);
    EXPECT_EQ(bytes[int(header + 27)], 0);
    s.Seek(header + 28);
    EXPECT_EQ(s.ReadInt32(), -1);  // z order of a new object
    // Skips the header and both blocks of 24 bytes to reach the flags.
    s.Seek(header + 32 + 48);
    EXPECT_EQ(s.ReadUInt8(), 1);  // visible
    EXPECT_EQ(s.ReadUInt8(), 1);  // movable
    EXPECT_EQ(s.ReadUInt8(), 0);  // resizable
    EXPECT_EQ(s.ReadUInt8(), 0);
    EXPECT_EQ(s.ReadInt32(), 60);
    EXPECT_EQ(s.ReadInt32(), 2);
    EXPECT_EQ(s.ReadUInt8(), 0);  // has follower
    EXPECT_EQ(s.ReadUInt8(), 1);  // follows partner
    EXPECT_EQ(s.ReadUInt16(), 0);
    EXPECT_EQ(s.ReadInt32(), -3);
    EXPECT_EQ(s.ReadInt32(), 4);
    EXPECT_EQ(s.ReadInt32(), point->GetId());

    BinaryStream in(bytes);
    const auto read = ReadObject(in);
    // The 9 in the stream is not taken over. The number is spelled out so that a change of the
    // constant would show.
    EXPECT_EQ(read->GetViewIndex(), -123456789);
    EXPECT_EQ(GetPathIdOfPoint(read.get(), -1), 77);
}

TEST(ObjectStream, ReadingAdvancesTheIdCounterPastTheReadId)
{
    auto text = samples::Text("Bern");
    text->Header.Id = 5000;
    const QByteArray bytes = Bytes(*text);
    BinaryStream in(bytes);
    ReadObject(in);
    // Reading ID 5000 moves the counter to at least 5001, so a new object cannot get the ID of one
    // just read. Earlier tests may have pushed it higher, hence no exact value.
    EXPECT_GE(CurrentObjectIdCounter(), 5001);
    EXPECT_GT(NewObjectId(), 5000);
}

TEST(ObjectStream, UnknownTypeCodesAreRefused)
{
    for (int32_t code : {0, 6, -1, std::numeric_limits<int32_t>::min()}) {
        BinaryStream s;
        s.WriteInt32(code);
        // The body behind the code is valid, so the code alone causes the refusal. 6 is one above
        // the path point's code, 5.
        s.WriteByteArray(Bytes(*samples::PathPoint(1)).mid(4));
        BinaryStream in(s.Data());
        EXPECT_THROW(ReadObject(in), StreamError) << code;
    }
}

// Every prefix of every kind's stream is refused, and an object read over
// leaves its state as it was.
TEST(ObjectStream, TruncatedObjectsAreRefusedWithoutHarm)
{
    for (auto& object : samples::AllKinds()) {
        SCOPED_TRACE(object->GetKindName());
        const QByteArray full = Bytes(*object);
        auto target = object->Clone();
        // The clone gets values that differ from the stream. Without this, a load that failed
        // halfway could overwrite fields unnoticed, since it would write what was already there.
        target->Header.ViewIndex = 3;
        target->Opacity = 42;
        const QByteArray before = Bytes(*target);
        for (int n = 0; n < full.size(); ++n) {
            BinaryStream cut(full.left(n), "cut");
            EXPECT_ANY_THROW(ReadObject(cut)) << n;
            // Drops the type code, which LoadFromStream does not expect. For n up to 4 the stream
            // is empty.
            BinaryStream cut2(full.left(n).mid(4), "cut");
            EXPECT_ANY_THROW(target->LoadFromStream(cut2)) << n;
        }
        EXPECT_EQ(Bytes(*target), before);
        EXPECT_EQ(target->GetViewIndex(), 3);
    }
}

TEST(ObjectStream, HostileFieldsAreBoundedOrRefused)
{
    auto path = samples::Path(3);
    const QByteArray good = Bytes(*path);
    // The point count lies behind the type code and 68 bytes of the path's own data.
    const int pointCount = 4 + 68;
    const int64_t raster = RasterStreamSize(path->GetBitmap());
    // Behind the count come three points of 28 bytes each and the raster, so the header starts at
    // 72 + 4 + 84 = 160 plus the raster's size.
    const int header = pointCount + 4 + 3 * 28 + int(raster);

    // One patch of the good bytes. The offset counts from the type code, and refused is false
    // where the reader limits the value instead of raising an error.
    struct Case {
        const char* what;
        int offset;
        std::vector<uint8_t> bytes;
        bool refused;
    };
    // The bytes stand lowest first: FF FF FF 7F is 2147483647 and 00 00 01 00 is 65536. As an ID
    // the first one is refused because the counter would have to move one past it, which no int32
    // can hold.
    const std::vector<Case> cases = {
        {"negative point count", pointCount, {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"huge point count", pointCount, {0xFF, 0xFF, 0xFF, 0x7F}, true},
        {"count beyond the bytes left", pointCount, {0x00, 0x00, 0x01, 0x00}, true},
        {"raster length beyond the data", header - int(raster) + 8, {0xFF, 0xFF, 0xFF, 0x7F}, true},
        {"ID at the int32 limit", header, {0xFF, 0xFF, 0xFF, 0x7F}, true},
        {"key length beyond its field", header + 9, {0xFF}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            bytes[c.offset + int(i)] = char(c.bytes[i]);
        BinaryStream in(bytes, "hostile");
        if (c.refused) {
            auto target = path->Clone();
            const QByteArray before = Bytes(*target);
            // Only the empty object the reader makes takes an ID.
            const int32_t counter = CurrentObjectIdCounter();
            EXPECT_ANY_THROW(ReadObject(in));
            BinaryStream in2(bytes.mid(4), "hostile");
            EXPECT_ANY_THROW(target->LoadFromStream(in2));
            EXPECT_EQ(Bytes(*target), before);
            // A refused ID must not push the counter up. The one step allowed is the object that
            // ReadObject creates before it reads the fields.
            EXPECT_LE(CurrentObjectIdCounter(), counter + 1);
        } else {
            const auto read = ReadObject(in);
            // The length byte 255 is cut to the size of the key field.
            EXPECT_EQ(read->Header.GenKey.length, GenKeyLength);
        }
    }
}

TEST(ObjectStream, ClonesKeepIdViewIndexAndOwnTheirPictures)
{
    for (auto& object : samples::AllKinds()) {
        SCOPED_TRACE(object->GetKindName());
        object->Header.ViewIndex = 12;
        const auto clone = object->Clone();
        EXPECT_EQ(clone->GetId(), object->GetId());
        // A clone keeps the view index, unlike an object read from a stream.
        EXPECT_EQ(clone->GetViewIndex(), 12);
        EXPECT_EQ(Bytes(*clone), Bytes(*object));
    }
    auto symbol = samples::PictureSymbol();
    const QByteArray before = Bytes(*symbol);
    {
        auto clone = symbol->Clone();
        ASSERT_NE(static_cast<TSymbolObject&>(*clone).CurrentStyle.Pictures.Raster.get(),
                  symbol->CurrentStyle.Pictures.Raster.get());
    }
    // The clone has been destroyed by now. Had it shared the raster, its end could have taken the
    // symbol's picture with it.
    EXPECT_EQ(Bytes(*symbol), before);
}

TEST(ObjectStream, AnimationPropertiesByKind)
{
    auto text = samples::Text("A");
    auto path = samples::Path(2);
    auto point = samples::PathPoint(1);
    EXPECT_EQ(text->GetAnimPropertyCount(), 1);
    EXPECT_EQ(path->GetAnimPropertyCount(), 2);
    EXPECT_EQ(path->GetDefaultAnimProperty(), 1);
    EXPECT_EQ(path->GetDefaultAnimCurve(), 2);
    EXPECT_TRUE(text->IsAnimatable());
    EXPECT_FALSE(point->IsAnimatable());

    auto ref = samples::Path(2);
    ref->Opacity = 80;
    ref->GetStyle().Progress = 50;
    // The property is taken from ref and scaled: opacity 80 x 0.5 = 40, and below, progress 50 x
    // 0.5 = 25.
    path->SetAnimPropertyScaled(0, *ref, 0.5);
    path->SetAnimPropertyScaled(1, *ref, 0.5);
    EXPECT_EQ(path->Opacity, 40);
    EXPECT_EQ(path->GetAnimPropertyValue(1), 25.0);
    // A path has properties 0 and 1; an index beyond them reads as zero.
    EXPECT_EQ(path->GetAnimPropertyValue(7), 0.0);
    EXPECT_FALSE(path->SameAnimProperties(*ref));
    text->SetAnimPropertyScaled(3, *ref, 0.625);   // 80 x 0.625 = 50
    // A text has a single property, and here the indices 3 and 9 both reach its opacity.
    EXPECT_EQ(text->GetAnimPropertyValue(9), 50.0);
    // 80 x 1e300 does not fit the integer opacity. The error must come before the assignment, so
    // the 50 stays.
    EXPECT_THROW(text->SetAnimPropertyScaled(0, *ref, 1e300), RangeError);
    EXPECT_EQ(text->Opacity, 50);
}
