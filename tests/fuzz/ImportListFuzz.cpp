// The lines of the text lists that objects are imported from: any bytes split
// into lines must parse into three numbers and three texts without harm.
#include "core/document/ObjectImport.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    for (const QByteArray& line : data.split('\n')) {
        const TImportFields f = ParseImportLine(line.toStdString());
        (void)ParseImportNumber(f.Text4);
    }
}
