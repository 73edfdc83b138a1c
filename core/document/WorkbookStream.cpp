/*
 * Turns a workbook into one byte string and back. Encode appends each field through Put; Decode
 * reads the fields in the same order through a TReader, whose offset only moves forward. The two
 * must change together, because a field that differs in width or place shifts everything after it.
 * Encode checks nothing, while Decode compares every count with the bytes left before it reserves
 * memory, and throws at the first mismatch.
 */
#include "core/document/WorkbookStream.h"

#include <cstring>
#include <type_traits>
#include <stdexcept>

namespace workbook {

namespace {

constexpr char Magic[4] = {'O', 'W', 'B', '1'};
constexpr char EndMark[4] = {'E', 'N', 'D', '.'};
// Row, column, kind and the shortest value (a text's length).
constexpr size_t SmallestCell = 4 + 2 + 1 + 4;
// A sheet without cells takes 4 + 2 + 4 = 10 bytes: rows, columns and cell count.
constexpr size_t SheetHead = 4 + 2 + 4;

template <typename Int>
void Put(std::string& out, Int v)
{
    using U = std::make_unsigned_t<Int>;
    // The unsigned copy makes the right shift fill with zeros. A uint16 0x1234 goes out as 34 12,
    // lowest byte first, whatever the byte order of the machine.
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(Int); ++i, u = static_cast<U>(u >> 8))
        out.push_back(static_cast<char>(u & 0xFF));
}

class TReader {
public:
    explicit TReader(std::string_view bytes) : bytes_(bytes) {}
    size_t Left() const { return bytes_.size() - at_; }
    template <typename Int>
    Int Get()
    {
        Need(sizeof(Int));
        using U = std::make_unsigned_t<Int>;
        U u = 0;
        // The step through unsigned char matters: where char is signed, a byte of 0x80 or more
        // would extend its sign and set the higher bits of the result.
        for (size_t i = 0; i < sizeof(Int); ++i)
            u = static_cast<U>(u | static_cast<U>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i));
        at_ += sizeof(Int);
        return static_cast<Int>(u);
    }
    // The view points into the caller's bytes and is valid only as long as they are; keep a copy
    // of what must live longer.
    std::string_view Take(size_t n)
    {
        Need(n);
        const std::string_view part = bytes_.substr(at_, n);
        at_ += n;
        return part;
    }

private:
    void Need(size_t n) const
    {
        // Compared with what is left, not as at_ + n, which could wrap for a huge n. As at_ never
        // passes the end, Left() cannot wrap either.
        if (n > Left())
            throw std::runtime_error("the workbook data ends early");
    }
    std::string_view bytes_;
    size_t at_ = 0;
};

} // namespace

// The caller must supply cells in strict row and column order and inside their sheet, or Decode
// will refuse the result.
std::string Encode(const TWorkbook& book)
{
    std::string out(Magic, sizeof Magic);
    Put(out, static_cast<uint32_t>(book.Sheets.size()));
    for (const TSheet& sheet : book.Sheets) {
        Put(out, sheet.Rows);
        Put(out, sheet.Columns);
        Put(out, static_cast<uint32_t>(sheet.Cells.size()));
        for (const TCell& cell : sheet.Cells) {
            Put(out, cell.Row);
            Put(out, cell.Column);
            Put(out, static_cast<uint8_t>(cell.Kind));
            switch (cell.Kind) {
            case TCellKind::Integer:
                Put(out, cell.Integer);
                break;
            case TCellKind::Number: {
                uint64_t bits;
                // Copies the bit pattern, so every double, negative zero included, comes back
                // exactly.
                std::memcpy(&bits, &cell.Number, sizeof bits);
                Put(out, bits);
                break;
            }
            case TCellKind::Text:
                Put(out, static_cast<uint32_t>(cell.Text.size()));
                out += cell.Text;
                break;
            }
        }
    }
    out.append(EndMark, sizeof EndMark);
    return out;
}

TWorkbook Decode(std::string_view bytes)
{
    TReader in(bytes);
    if (in.Take(sizeof Magic) != std::string_view(Magic, sizeof Magic))
        throw std::runtime_error("not workbook data");
    const uint32_t sheets = in.Get<uint32_t>();
    // Dividing avoids an overflowing product. Two empty sheets and the end mark leave 24 bytes; 24
    // / 10 allows two sheets, and a count of three is refused before the resize.
    if (sheets > MaxSheets || sheets > in.Left() / SheetHead)
        throw std::runtime_error("the workbook data names too many sheets");
    TWorkbook book;
    book.Sheets.resize(sheets);
    for (TSheet& sheet : book.Sheets) {
        sheet.Rows = in.Get<uint32_t>();
        sheet.Columns = in.Get<uint16_t>();
        const uint32_t cells = in.Get<uint32_t>();
        // Bounds the reserve below by the real data: with 40 bytes left, at most 40 / 11 = 3 cells
        // can follow.
        if (cells > in.Left() / SmallestCell)
            throw std::runtime_error("the workbook data names too many cells");
        sheet.Cells.reserve(cells);
        for (uint32_t i = 0; i < cells; ++i) {
            TCell cell;
            cell.Row = in.Get<uint32_t>();
            cell.Column = in.Get<uint16_t>();
            if (cell.Row >= sheet.Rows || cell.Column >= sheet.Columns)
                throw std::runtime_error("a workbook cell lies outside its sheet");
            if (!sheet.Cells.empty()) {
                const TCell& last = sheet.Cells.back();
                // After (3, 5), both (3, 5) and (3, 4) are refused and (4, 0) passes, so no
                // position can occur twice.
                if (cell.Row < last.Row || (cell.Row == last.Row && cell.Column <= last.Column))
                    throw std::runtime_error("the workbook cells are out of order");
            }
            const uint8_t kind = in.Get<uint8_t>();
            switch (kind) {
            case uint8_t(TCellKind::Integer):
                cell.Integer = in.Get<int64_t>();
                break;
            case uint8_t(TCellKind::Number): {
                const uint64_t bits = in.Get<uint64_t>();
                std::memcpy(&cell.Number, &bits, sizeof bits);
                break;
            }
            case uint8_t(TCellKind::Text):
                cell.Text = std::string(in.Take(in.Get<uint32_t>()));
                break;
            default:
                throw std::runtime_error("a workbook cell of an unknown kind");
            }
            // Set only after the switch has accepted the raw byte, so no value outside the enum is
            // stored.
            cell.Kind = static_cast<TCellKind>(kind);
            sheet.Cells.push_back(std::move(cell));
        }
    }
    // The second test refuses bytes after the end mark; a stream cut inside the mark already
    // throws in Take.
    if (in.Take(sizeof EndMark) != std::string_view(EndMark, sizeof EndMark) || in.Left() != 0)
        throw std::runtime_error("the workbook data does not end where it should");
    return book;
}

} // namespace workbook
