// The workbook stream between the reader program and the editor: what the
// writer makes reads back the same, and anything short of a complete,
// well-formed stream is refused with an error.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/document/WorkbookStream.h"

namespace {

using namespace workbook;

// Arguments are positional, and fields that don't matter for the given kind keep their zero or
// empty default. The round trip can therefore compare Integer, Number and Text of a cell whatever
// its Kind is.
TCell Cell(uint32_t row, uint16_t column, TCellKind kind, int64_t i = 0, double d = 0, std::string text = {})
{
    TCell c;
    c.Row = row;
    c.Column = column;
    c.Kind = kind;
    c.Integer = i;
    c.Number = d;
    c.Text = std::move(text);
    return c;
}

// Covers the three cell kinds, a negative integer, non-ASCII text and an infinite number. The
// middle sheet has no cells, so the sheet after it shows that an empty one does not shift what
// follows. The cell at (69999, 255) sits in the last row and column of a 70000 by 256 sheet, as
// positions count from zero.
TWorkbook Sample()
{
    TWorkbook book;
    TSheet one;
    one.Rows = 3;
    one.Columns = 5;
    one.Cells = {Cell(0, 1, TCellKind::Text, 0, 0, "Lat"), Cell(1, 1, TCellKind::Number, 0, 52.52),
                 Cell(1, 2, TCellKind::Integer, -7), Cell(2, 4, TCellKind::Text, 0, 0, "Wien \xC3\xB6")};
    TSheet empty;
    TSheet two;
    two.Rows = 70000;
    two.Columns = 256;
    two.Cells = {Cell(69999, 255, TCellKind::Number, 0, -INFINITY)};
    book.Sheets = {one, empty, two};
    return book;
}

TEST(WorkbookStreamTest, WhatIsWrittenReadsBackTheSame)
{
    const TWorkbook in = Sample();
    const TWorkbook out = Decode(Encode(in));
    ASSERT_EQ(out.Sheets.size(), 3u);
    for (size_t s = 0; s < in.Sheets.size(); ++s) {
        EXPECT_EQ(out.Sheets[s].Rows, in.Sheets[s].Rows);
        EXPECT_EQ(out.Sheets[s].Columns, in.Sheets[s].Columns);
        // The sizes must agree before the inner loop indexes both cell lists with the same i.
        ASSERT_EQ(out.Sheets[s].Cells.size(), in.Sheets[s].Cells.size());
        for (size_t i = 0; i < in.Sheets[s].Cells.size(); ++i) {
            const TCell &a = in.Sheets[s].Cells[i], &b = out.Sheets[s].Cells[i];
            EXPECT_EQ(a.Row, b.Row);
            EXPECT_EQ(a.Column, b.Column);
            EXPECT_EQ(a.Kind, b.Kind);
            EXPECT_EQ(a.Integer, b.Integer);
            EXPECT_EQ(a.Number, b.Number);
            EXPECT_EQ(a.Text, b.Text);
        }
    }
    EXPECT_EQ(Decode(Encode(TWorkbook{})).Sheets.size(), 0u);
}

TEST(WorkbookStreamTest, EveryShortenedOrLengthenedStreamIsRefused)
{
    // Cuts the stream to each length from 0 to one byte less than the whole, so a cut inside a
    // count, a text or the end mark must be noticed too.
    const std::string whole = Encode(Sample());
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_THROW(Decode(std::string_view(whole).substr(0, n)), std::runtime_error) << n;
    EXPECT_THROW(Decode(whole + '\0'), std::runtime_error);
}

TEST(WorkbookStreamTest, MalformedStreamsAreRefused)
{
    // Offsets in the stream of one sheet (2 rows, 3 columns) with two cells.
    TWorkbook book;
    book.Sheets.resize(1);
    book.Sheets[0].Rows = 2;
    book.Sheets[0].Columns = 3;
    book.Sheets[0].Cells = {Cell(0, 1, TCellKind::Integer, 5), Cell(1, 0, TCellKind::Text, 0, 0, "ab")};
    const std::string good = Encode(book);
    // Without this check the cases below could pass merely because the starting stream was already
    // refused.
    ASSERT_NO_THROW(Decode(good));
    // The two-byte column count puts the cell count at 12 + 2 = 14 and the first cell at 14 + 4 =
    // 18. An integer cell takes 15 bytes: 4 for the row, 2 for the column, 1 for the kind and 8
    // for the value. In a text cell the length follows the kind, at offset 7.
    constexpr size_t sheets = 4, rows = 8, columns = 12, cells = 14, cell1 = 18, cell2 = cell1 + 15;
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    };
    // Strings with zero bytes are built with an explicit length, since a plain literal would end
    // at its first zero. Numbers are stored low byte first, so 02 00 00 00 is 2.
    const Case cases[] = {
        {"magic", 0, "OWB2"},
        {"sheet count beyond the bytes", sheets, std::string("\x02\0\0\0", 4)},
        {"sheet count huge", sheets, "\xFF\xFF\xFF\xFF"},
        {"cell count huge", cells, "\xFF\xFF\xFF\x7F"},
        {"cell count one more", cells, std::string("\x03\0\0\0", 4)},
        {"row outside the sheet", cell1, std::string("\x02\0\0\0", 4)},
        {"column outside the sheet", cell1 + 4, std::string("\x03\0", 2)},
        {"rows shrunk under a cell", rows, std::string("\x01\0\0\0", 4)},
        {"columns shrunk under a cell", columns, std::string("\x01\0", 2)},
        {"cells out of order", cell2, std::string("\0\0\0\0\0\0", 6)},
        {"same cell twice", cell2, std::string("\0\0\0\0\x01\0", 6)},
        {"unknown kind", cell1 + 6, "\x07"},
        {"kind zero", cell1 + 6, std::string("\0", 1)},
        {"text longer than the rest", cell2 + 7, "\xFF\xFF\xFF\xFF"},
        {"text one longer", cell2 + 7, std::string("\x03\0\0\0", 4)},
        {"end mark", good.size() - 4, "END!"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy and replaces as many bytes as it brings, so the total
        // length and the later offsets stay valid.
        std::string bad = good;
        ASSERT_LE(c.at + c.bytes.size(), bad.size()) << c.what;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_THROW(Decode(bad), std::runtime_error) << c.what;
    }
}

} // namespace
