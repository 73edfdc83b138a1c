/*
 * Keeps the two process-wide projection tables and moves them to and from disk with Qt file
 * classes. A load builds the path, reads into a scratch table, checks the numbers and then
 * overwrites the shared table in place, so references handed out earlier stay valid. Failures
 * surface as std::runtime_error with the file name in the text. Until a load succeeds, the shared
 * tables hold just their initial values.
 */
#include "core/geodata/WinkelTables.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

std::string Name(const QString& file) { return file.toStdString(); }

// The whole block or an error: the file must hold at least `size` bytes.
void ReadBlock(const QString& file, void* target, qint64 size)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open the projection table \"" + Name(file) +
                                 "\": " + f.errorString().toStdString());
    // A longer file passes, and the bytes past size are never read. The message gives both sizes
    // because Qt reports no error for a file that is merely short.
    if (f.size() < size)
        throw std::runtime_error("the projection table \"" + Name(file) + "\" is too short: " +
                                 std::to_string(f.size()) + " bytes instead of " +
                                 std::to_string(size));
    if (f.read(static_cast<char*>(target), size) != size)
        throw std::runtime_error("cannot read the projection table \"" + Name(file) +
                                 "\": " + f.errorString().toStdString());
}

template <typename Float>
void CheckFinite(const QString& file, const Float* values, size_t count)
{
    // Stops at the first NaN or infinity; the reported entry number counts from zero.
    for (size_t n = 0; n < count; ++n)
        if (!std::isfinite(values[n]))
            throw std::runtime_error("the projection table \"" + Name(file) +
                                     "\" holds a value that is not a number at entry " +
                                     std::to_string(n));
}

void WriteBlock(const QString& file, const void* source, qint64 size)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit. If write
    // fails, the short-circuit skips commit, and the destructor discards the temporary file,
    // leaving the old table intact.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(static_cast<const char*>(source), size) != size || !f.commit())
        throw std::runtime_error("cannot write the projection table \"" + Name(file) +
                                 "\": " + f.errorString().toStdString());
}

} // namespace

void ReadWinkelInverseTable(const QString& file, TWinkelInverseTable& table)
{
    auto fresh = std::make_unique<TWinkelInverseTable>();
    ReadBlock(file, fresh.get(), sizeof(TWinkelInverseTable));
    CheckFinite(file, fresh->Values, std::size(fresh->Values));
    std::memcpy(&table, fresh.get(), sizeof(TWinkelInverseTable));
}

void ReadWinkelOutlineTable(const QString& file, TWinkelOutlineTable& table)
{
    auto fresh = std::make_unique<TWinkelOutlineTable>();
    ReadBlock(file, fresh.get(), sizeof(TWinkelOutlineTable));
    // The outline table is checked as one flat array of doubles, so its members must all be double
    // with no padding between them.
    CheckFinite(file, reinterpret_cast<const double*>(fresh.get()),
                sizeof(TWinkelOutlineTable) / sizeof(double));
    std::memcpy(&table, fresh.get(), sizeof(TWinkelOutlineTable));
}

void WriteWinkelInverseTable(const QString& file, const TWinkelInverseTable& table)
{
    WriteBlock(file, &table, sizeof(TWinkelInverseTable));
}

void WriteWinkelOutlineTable(const QString& file, const TWinkelOutlineTable& table)
{
    WriteBlock(file, &table, sizeof(TWinkelOutlineTable));
}

TWinkelInverseTable& WinkelInverseTable()
{
    // Created on the first call and then the same object for every caller; C++ makes this first
    // construction thread-safe, but not later loads into it.
    static TWinkelInverseTable table{};
    return table;
}

TWinkelOutlineTable& WinkelOutlineTable()
{
    static TWinkelOutlineTable table{};
    return table;
}

void LoadWinkelInverseTable(const QString& dataFolder)
{
    // Plain concatenation: no separator is inserted between the folder and the file name.
    ReadWinkelInverseTable(dataFolder + WinkelInverseFileName, WinkelInverseTable());
}

void LoadWinkelOutlineTable(const QString& dataFolder)
{
    ReadWinkelOutlineTable(dataFolder + WinkelOutlineFileName, WinkelOutlineTable());
}
