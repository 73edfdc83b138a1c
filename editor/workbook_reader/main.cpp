// OrmelindWorkbookReader: opens one Excel workbook with the workbook library and
// writes its cells to standard output in the editor's workbook stream. The
// editor starts it for every workbook it imports, so that a damaged file that
// the library mishandles ends this small process and never the editor.
//
//     OrmelindWorkbookReader WORKBOOK
//
// Exit codes: 0 the stream was written; 1 wrong use or output failed;
// 2 not an Excel workbook; 3 the workbook cannot be read.
#include <freexl.h>

#include <cstdio>
#include <exception>
#include <string>

#include "core/document/WorkbookStream.h"

namespace {

enum ExitCode { Written = 0, Usage = 1, NotAWorkbook = 2, Unreadable = 3 };

struct TOpenWorkbook {
    const void* Handle = nullptr;
    ~TOpenWorkbook()
    {
        if (Handle)
            freexl_close(Handle);
    }
};

// Every non-empty cell of the active sheet, by row and column.
bool ReadSheet(const void* handle, workbook::TSheet& sheet)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return false;
    sheet.Rows = rows;
    sheet.Columns = columns;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK || value.type == FREEXL_CELL_NULL)
                continue;
            workbook::TCell cell;
            cell.Row = r;
            cell.Column = c;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.Kind = workbook::TCellKind::Integer;
                cell.Integer = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.Kind = workbook::TCellKind::Number;
                cell.Number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cell.Text = value.value.text_value ? value.value.text_value : "";
                break;
            default:
                break;   // a used cell without a value: an empty text
            }
            sheet.Cells.push_back(std::move(cell));
        }
    return true;
}

int Run(const char* path)
{
    TOpenWorkbook book;
    if (freexl_open(path, &book.Handle) != FREEXL_OK)
        return NotAWorkbook;
    unsigned int sheets = 0;
    if (freexl_get_info(book.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets > workbook::MaxSheets)
        return Unreadable;
    workbook::TWorkbook cells;
    cells.Sheets.resize(sheets);
    for (unsigned int s = 0; s < sheets; ++s)
        if (freexl_select_active_worksheet(book.Handle, static_cast<unsigned short>(s)) != FREEXL_OK ||
            !ReadSheet(book.Handle, cells.Sheets[s]))
            return Unreadable;
    const std::string out = workbook::Encode(cells);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return Usage;
    return Written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: OrmelindWorkbookReader WORKBOOK\n", stderr);
        return Usage;
    }
    try {
        return Run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "OrmelindWorkbookReader: %s\n", e.what());
        return Unreadable;
    }
}
