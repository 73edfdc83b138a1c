// Action records: golden bytes, branches through markers, and the reader.
#include <gtest/gtest.h>

#include "SwfBytes.h"
#include "flash/Actions.h"

namespace {

// Writes a whole list, since a branch offset depends on the bytes lying between the action and its
// marker.
Bytes ListBytes(TSWFActionList& list)
{
    return Written([&](TBitsEngine& e) { list.WriteToStream(e); });
}

TEST(Actions, GoldenBytes)
{
    TSWFActionStop stop;
    // Codes below 0x80 are a single byte; from 0x80 on, a 16-bit length follows, even when it is 0
    // as for the Call below.
    EXPECT_EQ(HexOf(ActionBytes(stop)), "07 ");
    TSWFActionCall call;
    EXPECT_EQ(HexOf(ActionBytes(call)), "9E 00 00 ");

    TSWFActionPush one;
    one.AddValue(int32_t{1});
    // Length 5 is the type byte 07 plus four value bytes, low byte first. An integer push asks for
    // version 5, while the string push below gets by with 4.
    EXPECT_EQ(HexOf(ActionBytes(one)), "96 05 00 07 01 00 00 00 ");
    EXPECT_EQ(one.MinVersion(), 5);
    TSWFActionPush text;
    text.AddValue(std::string("ab"));
    EXPECT_EQ(HexOf(ActionBytes(text)), "96 04 00 00 61 62 00 ");
    EXPECT_EQ(text.MinVersion(), 4);

    // The double's halves swapped: 00 00 F0 3F, then 00 00 00 00.
    TSWFActionPush d;
    d.AddValue(1.0);
    EXPECT_EQ(HexOf(ActionBytes(d)), "96 09 00 06 00 00 F0 3F 00 00 00 00 ");

    TSWFActionPush marks;
    marks.AddValue(std::string("FlashVar_null"));
    marks.AddValue(std::string("FlashVar_undefined"));
    marks.AddValue(TSWFVariant{});
    marks.AddValue(nullptr);
    marks.AddValue(true);
    marks.AddValue(2.5f);
    // The two FlashVar_ texts become the one-byte types 02 and 03, the same as nullptr and an
    // empty variant. The length is 1 + 1 + 1 + 1 + 2 + 5 = 11, or 0B.
    EXPECT_EQ(HexOf(ActionBytes(marks)), "96 0B 00 02 03 03 02 05 01 01 00 00 20 40 ");
    // Reading the value back gives the name without its prefix, not the text that was added.
    EXPECT_EQ(std::get<std::string>(marks.GetValue(0).Value), "null");
    EXPECT_EQ(std::get<std::string>(marks.GetValue(1).Value), "undefined");

    TSWFActionPush typed;
    typed.AddTypedValue(int32_t{3}, 4);  // register 3
    typed.AddTypedValue(int32_t{300}, 9); // constant16
    // The register number takes one byte and the constant index two: 300 = 0x012C, written 2C 01.
    EXPECT_EQ(HexOf(ActionBytes(typed)), "96 05 00 04 03 09 2C 01 ");
    TSWFActionPush bad;
    bad.AddTypedValue(int32_t{256}, 4);
    // 256 is one too many for a one-byte register number. AddTypedValue accepts it; the refusal
    // comes on writing.
    EXPECT_THROW(ActionBytes(bad), RangeError);

    TSWFActionGetURL2 url2;
    url2.LoadVariablesFlag = true;
    url2.SendVarsMethod = 2;
    EXPECT_EQ(HexOf(ActionBytes(url2)), "9A 01 00 82 ");

    TSWFActionGotoFrame2 goto2;
    goto2.SceneBiasFlag = goto2.PlayFlag = true;
    goto2.SceneBias = 5;
    // Flags 03 are the scene bias bit 2 and the play bit 1; the bias follows as a word.
    EXPECT_EQ(HexOf(ActionBytes(goto2)), "9F 03 00 03 05 00 ");

    TSWFActionGetUrl url;
    url.URL = "\xE9";
    url.Target = "\xE9";
    // The same byte E9 becomes UTF-8 in the URL but stays as it is in the target.
    EXPECT_EQ(HexOf(ActionBytes(url)), "83 05 00 C3 A9 00 E9 00 ");

    TSWFActionConstantPool pool;
    pool.ConstantPool = {"a", "bc"};
    EXPECT_EQ(HexOf(ActionBytes(pool)), "88 07 00 02 00 61 00 62 63 00 ");

    TSWFActionDefineFunction2 f2;
    f2.FunctionName = "f";
    f2.RegisterCount = 3;
    f2.PreloadThisFlag = f2.PreloadGlobalFlag = f2.PreloadParentFlag = true;
    f2.Parameters = {{"x", 1}};
    f2.SetCodeSize(9);
    // Length 12 covers the header only, not the 9 bytes of code named at its end. Flags 81 are
    // preload parent (80) and preload this (01); preload global is the 01 of the second flag byte.
    EXPECT_EQ(HexOf(ActionBytes(f2)), "8E 0C 00 66 00 01 00 03 81 01 01 78 00 09 00 ");
}

TEST(Actions, FactoryKnowsEveryCodeOfTheActionSet)
{
    int known = 0;
    // Tries all 256 byte values, so a code added to or lost from the factory shows up in the count
    // below.
    for (int code = 0; code < 256; ++code) {
        auto a = CreateActionByCode(static_cast<uint8_t>(code));
        if (!a)
            continue;
        ++known;
        EXPECT_EQ(a->ActionCode, code);
        EXPECT_GE(a->MinVersion(), 3);
        EXPECT_LE(a->MinVersion(), 7);
    }
    EXPECT_EQ(known, 102);
    EXPECT_EQ(CreateActionByCode(0x14)->MinVersion(), 4);
    EXPECT_EQ(CreateActionByCode(0x47)->MinVersion(), 5);
    EXPECT_EQ(CreateActionByCode(0x66)->MinVersion(), 6);
    EXPECT_EQ(CreateActionByCode(0x69)->MinVersion(), 7);
    EXPECT_EQ(CreateActionByCode(0x01), nullptr);
}

TEST(Actions, JumpsThroughMarkersForwardAndBack)
{
    // Forward over two Stops: offset 2.
    TSWFActionList forward;
    auto jump = forward.Add<TSWFActionJump>();
    forward.Add<TSWFActionStop>();
    forward.Add<TSWFActionStop>();
    // The jump and the list share this marker object, so placing it in the list fixes where the
    // jump goes. Offsets count from the byte after the jump.
    forward.AddMarker(jump->GetBranchMarker());
    EXPECT_EQ(HexOf(ListBytes(forward)), "99 02 00 02 00 07 07 ");

    // Back over one Stop and the Jump's own five bytes: -6.
    TSWFActionList back;
    // A backward target comes before its branch, so the marker is made on its own first and handed
    // to the If afterwards.
    auto marker = std::make_shared<TSWFOffsetMarker>();
    back.AddMarker(marker);
    back.Add<TSWFActionStop>();
    auto j2 = back.Add<TSWFActionIf>();
    j2->BranchMarker = marker;
    // The If is five bytes long like a Jump; -6 is FFFA, written FA FF.
    EXPECT_EQ(HexOf(ListBytes(back)), "07 9D 02 00 FA FF ");
    // Written twice, the same bytes.
    EXPECT_EQ(HexOf(ListBytes(back)), "07 9D 02 00 FA FF ");

    // A static offset is written as it is.
    TSWFActionJump fixed;
    fixed.SetBranchOffset(-3);
    EXPECT_EQ(HexOf(ActionBytes(fixed)), "99 02 00 FD FF ");

    // A branch whose marker was never placed is refused, not written as garbage.
    TSWFActionList lost;
    auto j3 = lost.Add<TSWFActionJump>();
    // Asking for the marker creates it but does not put it in the list.
    j3->GetBranchMarker();
    EXPECT_ANY_THROW(ListBytes(lost));
}

TEST(Actions, ForwardOffsetsThatDoNotFitAreRefused)
{
    TSWFActionList list;
    auto jump = list.Add<TSWFActionJump>();
    auto raw = list.Add<TSWFActionByteCode>();
    // Raw byte code serves as filler of a chosen size; list and test share the object, so a later
    // SetSize changes what the list writes.
    raw->SetSize(40000);
    list.AddMarker(jump->GetBranchMarker());
    EXPECT_THROW(ListBytes(list), RangeError); // 40000 does not fit SI16
    auto with = std::make_shared<TSWFActionWith>();
    // Swaps the Jump for a With and the old marker for the With's own, directly in Items. That
    // bypasses AddMarker, so InList is set by hand.
    list.Items[0] = with;
    list.Items.back() = with->GetBlockMarker();
    with->GetBlockMarker()->InList = true;
    EXPECT_NO_THROW(ListBytes(list)); // but fits the unsigned size of With
    raw->SetSize(70000);
    // 70000 is beyond even the unsigned limit of 65535.
    EXPECT_THROW(ListBytes(list), RangeError);
}

TEST(Actions, FunctionAndTryBlockSizesThroughMarkers)
{
    TSWFActionList list;
    auto f = list.Add<TSWFActionDefineFunction>();
    f->FunctionName = "g";
    f->Params = {"a"};
    list.Add<TSWFActionPlay>();
    list.Add<TSWFActionStop>();
    list.AddMarker(f->GetCodeMarker());
    // 9B, length 8: "g" 0, one parameter, "a" 0, CodeSize 2; then the two-byte body.
    EXPECT_EQ(HexOf(ListBytes(list)), "9B 08 00 67 00 01 00 61 00 02 00 06 07 ");

    // Try with catch into register 1 and finally: blocks of 1, 2 and 3 bytes.
    TSWFActionList t;
    auto tr = t.Add<TSWFActionTry>();
    tr->CatchBlockFlag = tr->FinallyBlockFlag = tr->CatchInRegisterFlag = true;
    tr->CatchRegister = 1;
    t.Add<TSWFActionStop>();
    // Each marker ends its own block and starts the next, so the order try, catch, finally
    // matters: the second size counts from the first marker and the third from the second.
    t.AddMarker(tr->GetTryMarker());
    t.Add<TSWFActionStop>();
    t.Add<TSWFActionStop>();
    t.AddMarker(tr->GetCatchMarker());
    t.Add<TSWFActionStop>();
    t.Add<TSWFActionStop>();
    t.Add<TSWFActionStop>();
    t.AddMarker(tr->GetFinallyMarker());
    // Flags 07 join catch (1), finally (2) and catch in register (4). Length 8 is the flags, three
    // size words and the register.
    EXPECT_EQ(HexOf(ListBytes(t)), "8F 08 00 07 01 00 02 00 03 00 01 07 07 07 07 07 07 ");
}

TEST(Actions, ReaderPutsMarkersBackAndRewritesTheSameBytes)
{
    // Stop; Jump +1 over a Play; Play; If back to the Stop (-(1 + 5 + 1 + 5) = -12).
    const Bytes code = {0x07, 0x99, 0x02, 0x00, 0x01, 0x00, 0x06, 0x9D, 0x02, 0x00, 0xF4, 0xFF, 0x00};
    TByteStream s(code);
    TBitsEngine e(s);
    TSWFActionList list;
    ReadActionList(e, list, static_cast<uint32_t>(code.size()));
    ASSERT_EQ(list.Count(), 6u); // marker before the Stop, Stop, Jump, Play, marker, If
    // 255 is the code markers carry in the list; they add no bytes when written.
    EXPECT_EQ(list[0].ActionCode, 255);
    EXPECT_EQ(list[1].ActionCode, 0x07);
    EXPECT_EQ(list[2].ActionCode, 0x99);
    EXPECT_EQ(list[3].ActionCode, 0x06);
    EXPECT_EQ(list[4].ActionCode, 255);
    EXPECT_EQ(list[5].ActionCode, 0x9D);
    // Labels are numbered as the branches are read, not by position: the Jump comes first and gets
    // label 1, though its target lies later in the list.
    EXPECT_EQ(static_cast<TSWFOffsetMarker&>(list[0]).Label, "label 2");
    EXPECT_EQ(static_cast<TSWFOffsetMarker&>(list[4]).Label, "label 1");
    // The closing zero ends the reading and is not kept as an action, so the expected bytes leave
    // it out.
    EXPECT_EQ(HexOf(ListBytes(list)), HexOf(Bytes(code.begin(), code.end() - 1)));

    TSWFActionList copy;
    CopyActionList(list, copy);
    // Equal bytes show that the copied branches still resolve to the same distances.
    EXPECT_EQ(HexOf(ListBytes(copy)), HexOf(Bytes(code.begin(), code.end() - 1)));
}

TEST(Actions, ReaderKeepsUnknownActionsWholeAndFlagsBadOffsets)
{
    // An unknown long action (0xC0, 2 bytes), a Jump past the end.
    const Bytes code = {0xC0, 0x02, 0x00, 0xAA, 0xBB, 0x99, 0x02, 0x00, 0x10, 0x00, 0x01};
    TByteStream s(code);
    TBitsEngine e(s);
    TSWFActionList list;
    ReadActionList(e, list, static_cast<uint32_t>(code.size()));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].ActionCode, 254);
    // One code byte, two length bytes and two data bytes, so the unknown action can be written
    // back whole.
    EXPECT_EQ(ActionSize(list[0]), 5u);
    auto& jump = static_cast<TSWFActionJump&>(list[1]);
    // The Jump ends at byte 10, so +16 points to 26 in an 11-byte block. Its marker stays outside
    // the list, yet the rewrite below still gives the offset 10 00, unlike the unplaced marker
    // that is refused on writing.
    EXPECT_EQ(jump.GetBranchMarker()->Label, "Error Size offset: 16");
    EXPECT_FALSE(jump.GetBranchMarker()->InList);
    EXPECT_EQ(list[2].ActionCode, 254); // 0x01 is no action: kept as its byte
    EXPECT_EQ(HexOf(ListBytes(list)), HexOf(code));
}

TEST(Actions, ReaderRefusesLyingLengthsAndStopsAtItsSize)
{
    // A Push claiming 9 bytes with 3 left.
    const Bytes lying = {0x96, 0x09, 0x00, 0x07, 0x01, 0x00};
    TByteStream s(lying);
    TBitsEngine e(s);
    TSWFActionList list;
    EXPECT_THROW(ReadActionList(e, list, static_cast<uint32_t>(lying.size())), TSWFFormatError);

    // A Push whose string runs out inside its body.
    const Bytes cut = {0x96, 0x02, 0x00, 0x00, 0x61, 0x07};
    TByteStream t(cut);
    TBitsEngine f(t);
    TSWFActionList l2;
    // The length 2 is true, but the body 00 61 holds no closing zero, and the reader may not
    // borrow the 07 behind it.
    EXPECT_THROW(ReadActionList(f, l2, static_cast<uint32_t>(cut.size())), TSWFFormatError);

    // Without a zero code the reader ends at its size.
    const Bytes two = {0x07, 0x06, 0x07};
    TByteStream u(two);
    TBitsEngine g(u);
    TSWFActionList l3;
    ReadActionList(g, l3, 2);
    EXPECT_EQ(l3.Count(), 2u);
    // The third byte is left unread for whoever reads the stream next.
    EXPECT_EQ(u.Position(), 2u);
}

TEST(Actions, DoActionTag)
{
    TSWFDoAction empty;
    // The header word is code 12 shifted left by 6 plus length 1, 0x0301; the one body byte is the
    // closing zero.
    EXPECT_EQ(HexOf(TagBytes(empty)), "01 03 00 ");
    EXPECT_EQ(empty.MinVersion(), 3);

    TSWFDoAction tag;
    tag.Actions->Add<TSWFActionPush>()->AddValue(std::string("hello"));
    tag.Actions->Add<TSWFActionTrace>();
    tag.Actions->Add<TSWFActionStop>();
    // The actions raise the tag's own minimum of 3; a string push alone needs 4.
    EXPECT_EQ(tag.MinVersion(), 4);
    const Bytes b = TagBytes(tag);
    EXPECT_EQ(HexOf(b), "0D 03 96 07 00 00 68 65 6C 6C 6F 00 26 07 00 ");

    TSWFDoAction parsed;
    ReadBack(b, parsed);
    ASSERT_EQ(parsed.Actions->Count(), 3u);
    EXPECT_EQ(TagBytes(parsed), b);

    TSWFDoAction raw;
    // Has to be set before reading: the body then stays one block of 12 bytes, the 13 of the tag
    // less the closing zero.
    raw.ParseActions = false;
    ReadBack(b, raw);
    ASSERT_EQ(raw.Actions->Count(), 1u);
    EXPECT_EQ(ActionSize((*raw.Actions)[0]), 12u);
    EXPECT_EQ(TagBytes(raw), b);
}

} // namespace
