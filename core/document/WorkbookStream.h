#pragma once
// The cells of an Excel workbook as the workbook reader program hands them to
// the editor on its standard output. Workbooks are opened in that separate
// process, so that a damaged file that upsets the workbook library ends the
// reader, never the editor; this stream is all that comes back, and it is read
// as outside data: every count, index and length is checked.
//
// Layout (little-endian): "OWB1"; uint32 sheet count; per sheet uint32 rows,
// uint16 columns, uint32 cell count, then the cells in row, then column order,
// each uint32 row, uint16 column, uint8 kind and its value (int64, float64, or
// uint32 length and UTF-8 bytes); finally "END." and nothing after it. Empty
// cells are left out. Without the end mark the stream is incomplete.
//
// Plain C++ only: the reader program builds this file too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

enum class TCellKind : uint8_t { Integer = 1, Number = 2, Text = 3 };

struct TCell {
    uint32_t Row = 0;
    uint16_t Column = 0;
    TCellKind Kind = TCellKind::Text;
    int64_t Integer = 0;
    double Number = 0;
    std::string Text;   // UTF-8; also dates and times, as the library writes them
};

struct TSheet {
    uint32_t Rows = 0;      // from the first row to the last used one
    uint16_t Columns = 0;
    std::vector<TCell> Cells;   // by row, then by column, each position once
};

struct TWorkbook {
    std::vector<TSheet> Sheets;
};

// The most sheets a stream may name (the library counts them in 16 bits).
inline constexpr uint32_t MaxSheets = 65535;

std::string Encode(const TWorkbook& book);
// Throws std::runtime_error naming the fault for anything but a complete,
// well-formed stream.
TWorkbook Decode(std::string_view bytes);

} // namespace workbook
