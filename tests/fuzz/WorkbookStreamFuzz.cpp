// The answer of the workbook reader program: any bytes must decode into a
// workbook whose cells lie inside their sheets, in order, or raise an error.
#include "core/document/WorkbookStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <cstdlib>

ORMELIND_FUZZ_TARGET(data)
{
    const workbook::TWorkbook book = workbook::Decode(std::string_view(data.constData(), size_t(data.size())));
    for (const workbook::TSheet& sheet : book.Sheets)
        for (size_t i = 0; i < sheet.Cells.size(); ++i) {
            const workbook::TCell& c = sheet.Cells[i];
            if (c.Row >= sheet.Rows || c.Column >= sheet.Columns)
                std::abort();
            if (i > 0 && (sheet.Cells[i - 1].Row > c.Row ||
                          (sheet.Cells[i - 1].Row == c.Row && sheet.Cells[i - 1].Column >= c.Column)))
                std::abort();
        }
    // What was read writes back to the same bytes.
    if (workbook::Encode(book) != std::string_view(data.constData(), size_t(data.size())))
        std::abort();
}
