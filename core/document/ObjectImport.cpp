/*
 * Turns an object file, a text list or a workbook into map objects, and writes the user objects
 * back out. ImportObjects hands the path to a TObjectImporter, whose ReadFile tries the readers
 * until one returns true. The text and workbook readers pass their records to AddRecord, which
 * builds a symbol, a labelled symbol or a text label, while the object reader loads finished
 * objects. The readers collect in Imported, and the map changes only after reading has ended
 * without Cancelled being set. The Progress callback can set Cancelled, so the record loops test
 * it as they go.
 */
#include "core/document/ObjectImport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "core/services/Messages.h"
#include "core/document/MapDocumentFlows.h"
#include "core/document/ObjectIdentity.h"
#include "core/document/WorkbookReader.h"
#include "core/graphics/MapView.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/SymbolRender.h"
#include "core/graphics/TextArt.h"
#include "core/mapdraw/GeoSymbols.h"
#include "core/objects/ProcessManager.h"
#include "platform/BinaryStream.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"
#include "base/Win1252.h"

namespace {

bool IsSeparator(char c) { return c == ';' || c == '\t'; }

std::string TrimLeadingBlanks(std::string s)
{
    const size_t at = s.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : s.substr(at);
}

// Accepts the text when the number fills it apart from blanks around it, so "12 km" fails instead
// of giving 12. from_chars ignores the locale. It takes no leading plus, which is why that is
// removed first, and it reads "inf" and "nan", which isfinite turns down.
bool StrictNumber(std::string s, double& value)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = s.find_last_not_of(" \t\r\n");
    s = s.substr(first, last - first + 1);
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The result ends in one slash: "/data/a.txt" gives "/data/", and a file in the root gives "/"
// rather than "//".
std::string FolderOf(const std::string& path)
{
    std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool HasExtension(const std::string& path, const char* ext)
{
    return QFileInfo(QString::fromStdString(path)).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

bool IsFile(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile(); }

// The text of a cell.
std::string CellText(const workbook::TCell& cell)
{
    switch (cell.Kind) {
    case workbook::TCellKind::Integer:
        return std::to_string(cell.Integer);
    case workbook::TCellKind::Number: {
        // to_chars writes the shortest text that reads back as the same double, with a point in
        // every locale, so 12.5 becomes "12.5"; 64 bytes hold any double in this form.
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, cell.Number);
        return std::string(buf, r.ptr);
    }
    case workbook::TCellKind::Text:
        return cell.Text;
    }
    return {};
}

// A text cell is refused even when it reads like a number.
bool CellNumber(const workbook::TCell& cell, double& value)
{
    if (cell.Kind == workbook::TCellKind::Integer) {
        value = static_cast<double>(cell.Integer);
        return true;
    }
    if (cell.Kind == workbook::TCellKind::Number && std::isfinite(cell.Number)) {
        value = cell.Number;
        return true;
    }
    return false;
}

} // namespace

// The comma reading comes first but is tried only on text without a point. "47,5" and "47.5" both
// give 47.5, while "1,234.5" holds both signs and gives 0. Thousands separators are not
// understood: "1,234" is 1.234.
double ParseImportNumber(const std::string& text)
{
    double v = 0;
    if (text.find('.') == std::string::npos) {
        std::string comma = text;
        for (char& c : comma)
            if (c == ',')
                c = '.';
        if (StrictNumber(comma, v))
            return v;
    }
    if (text.find(',') == std::string::npos && StrictNumber(text, v))
        return v;
    return 0;
}

TImportFields ParseImportLine(const std::string& input)
{
    std::string line = input;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    size_t pos = 0;
    const auto number = [&]() {
        size_t sep = pos;
        while (sep < line.size() && !IsSeparator(line[sep]))
            ++sep;
        // As pos stays where it is, the first text field takes the rest of the line: 47.5;Town
        // gives latitude 47.5, longitude and size 0, and Town as Text4.
        if (sep >= line.size())
            return 0.0;   // no separator after it: 0, nothing consumed
        const double v = ParseImportNumber(line.substr(pos, sep - pos));
        pos = sep + 1;
        return v;
    };
    const auto text = [&]() {
        if (pos > line.size())
            return std::string();
        size_t sep = pos;
        while (sep < line.size() && !IsSeparator(line[sep]))
            ++sep;
        std::string t = line.substr(pos, sep - pos);
        // After the last field this puts pos one past the end of the line. The check at the top
        // then gives an empty text for each absent field, where substr would throw.
        pos = sep + 1;
        if (!t.empty() && (t.front() == '"' || t.front() == '\''))
            t.erase(0, 1);
        if (!t.empty() && (t.back() == '"' || t.back() == '\''))
            t.pop_back();
        return TrimLeadingBlanks(t);
    };
    TImportFields f;
    f.Latitude = number();
    f.Longitude = number();
    f.Size = number();
    f.Text4 = text();
    f.Text5 = text();
    f.Text6 = text();
    return f;
}

void TObjectImporter::NoteError(const std::string& path, const std::string& what)
{
    // Every reader's reason, the first (the one the extension expects) first.
    Error = true;
    ErrorDetail += (ErrorDetail.empty() ? "" : "\n") + path + ": " + what;
}

void TObjectImporter::ShowProgress(int64_t done, int64_t total)
{
    // A total of 0 is held back, so a receiver can divide by it.
    if (Progress && total != 0)
        Progress(done, total);
}

// The extension only sets the order: a workbook named ".txt" is refused by the text reader for its
// NUL bytes and then reaches ReadExcel. The text and workbook readers return true on a cancel as
// well, which keeps the next reader from starting on the same file.
bool TObjectImporter::ReadFile(const std::string& path)
{
    if (HasExtension(path, "OOJ"))
        return ReadObjectFile(path) || ReadTextList(path) || ReadExcel(path);
    if (HasExtension(path, "XLS"))
        return ReadExcel(path) || ReadTextList(path) || ReadObjectFile(path);
    return ReadTextList(path) || ReadExcel(path) || ReadObjectFile(path);
}

bool TObjectImporter::ReadObjectFile(const std::string& path)
{
    try {
        BinaryStream stream = BinaryStream::FromFile(QString::fromStdString(path));
        // Loading into a local list means that a stream which breaks off, or has data left over,
        // leaves Imported as it was for the next reader.
        TObjectList read;
        read.LoadFromStream(stream);
        if (!stream.AtEnd())
            stream.Fail("data after the objects");
        read.ResetDisplayStates();
        // A generated object the map already has stays the map's: the
        // imported copy is dropped, never the map's own.
        if (MapObjects)
            read.RemoveGeneratedTwins(*MapObjects);
        read.UpdatePixelPositions();
        // Fresh IDs, so that an import into the map the file came from, or a
        // second import, never shares an ID with objects already there.
        RenewAllObjectIds(read);
        Imported.AddCopies(read);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TObjectImporter::ReadTextList(const std::string& path)
{
    try {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot be opened");
        const QByteArray all = file.readAll();
        // A text list is text: NUL bytes mark a binary file (a workbook, an object file).
        if (all.contains('\0'))
            throw std::runtime_error("not a text list");
        QList<QByteArray> lines = all.split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();   // the break that ends the last line starts none
        const int64_t total = lines.size();
        int64_t done = 0;
        // Bytes that are not valid UTF-8 decode to replacement characters and do not survive the
        // round trip. The test covers the whole file, so a lone byte E9 in one line makes every
        // line read as Windows-1252.
        const bool utf8 = QString::fromUtf8(all).toUtf8() == all;
        for (const QByteArray& raw : lines) {
            if (Cancelled)
                break;
            ++done;
            std::string line = utf8 ? raw.toStdString() : win1252::ToUtf8(std::string_view(raw.constData(), size_t(raw.size())));
            while (!line.empty() && (line.back() == '\r'))
                line.pop_back();
            // A blank line would otherwise parse as zeros and empty texts, and AddRecord would
            // place an empty label at 0, 0.
            if (line.find_first_not_of(" \t") == std::string::npos)
                continue;
            const TImportFields f = ParseImportLine(line);
            AddRecord(f.Text4, f.Text5, f.Text6, f.Longitude, f.Latitude, f.Size);
            ShowProgress(done, total);
        }
        return true;
    } catch (const std::exception& e) {
        NoteError(path, e.what());
        return false;
    }
}

bool TObjectImporter::ReadExcel(const std::string& path)
{
    try {
        // The workbook is opened by the reader program; while it runs the
        // window stays responsive and Cancel ends it.
        const std::optional<workbook::TWorkbook> book = ReadWorkbook(path, [this] {
            // The placeholder 0 of 1 passes the zero check in ShowProgress. The call gives
            // Progress its chance to set Cancelled, which the return value then passes on to
            // ReadWorkbook.
            ShowProgress(0, 1);
            return !Cancelled;
        });
        if (!book)
            return true;   // cancelled: nothing read
        // Rows of all sheets, and the columns from the first sheet's first used one.
        int64_t total = 0;
        for (const workbook::TSheet& sheet : book->Sheets)
            total += sheet.Rows;
        int firstColumn = -1, lastColumn = -1;
        if (!book->Sheets.empty())
            for (const workbook::TCell& cell : book->Sheets.front().Cells) {
                firstColumn = firstColumn < 0 ? cell.Column : std::min<int>(firstColumn, cell.Column);
                lastColumn = std::max<int>(lastColumn, cell.Column);
            }
        if (firstColumn < 0)
            return true;   // nothing in it
        // This is the offset of the last used column, not a count: columns A to E give 4, so the
        // fifth field is read and the sixth is not. The first sheet settles it for all sheets; if
        // its table starts in column C, every sheet is read from C.
        const int used = lastColumn - firstColumn;
        int64_t rowsBefore = 0;
        for (const workbook::TSheet& sheet : book->Sheets) {
            if (Cancelled)
                break;
            // Only rows that hold cells can be records; the cells come by row, then column.
            const std::vector<workbook::TCell>& cells = sheet.Cells;
            for (size_t first = 0; first < cells.size() && !Cancelled;) {
                const uint32_t row = cells[first].Row;
                size_t end = first;
                while (end < cells.size() && cells[end].Row == row)
                    ++end;
                const auto cell = [&](int k) -> const workbook::TCell* {
                    const int c = firstColumn + k;
                    for (size_t i = first; i < end; ++i)
                        if (cells[i].Column == c)
                            return &cells[i];
                    return nullptr;
                };
                const workbook::TCell *a = cell(0), *b = cell(1), *z = cell(2);
                double lat, lon, size;
                // All three numbers must be present. A heading row or a remark is passed over
                // without an error.
                if (a && b && z && CellNumber(*a, lat) && CellNumber(*b, lon) && CellNumber(*z, size)) {
                    const workbook::TCell* t4 = cell(3);
                    const workbook::TCell* t5 = used > 3 ? cell(4) : nullptr;
                    const workbook::TCell* t6 = used > 4 ? cell(5) : nullptr;
                    AddRecord(t4 ? CellText(*t4) : std::string(), t5 ? CellText(*t5) : std::string(),
                              t6 ? CellText(*t6) : std::string(), lon, lat, size);
                    ShowProgress(rowsBefore + row + 1, total);
                }
                first = end;
            }
            rowsBefore += sheet.Rows;
        }
        return true;
    } catch (const std::exception& e) {
        NoteError(path, e.what());
        return false;
    }
}

// The first text decides how the others are read. If it names a file that loads as a symbol, text5
// is the label and text6 the label's style. Otherwise text4 itself is the label and text5 its
// style, so a picture that cannot be loaded appears as a label showing its path.
void TObjectImporter::AddRecord(std::string text4, std::string text5, std::string text6, double lon, double fileLat,
                                double size)
{
    text4 = TrimLeadingBlanks(text4);
    text5 = TrimLeadingBlanks(text5);
    text6 = TrimLeadingBlanks(text6);
    // The file counts north as positive, the map objects south: 47.5 becomes -47.5.
    const double lat = -fileLat;
    const double perDegree = PixelsPerDegreeX();
    int32_t pixels;
    if (size >= 0) {
        pixels = checked::Round(size);
    } else {
        // A size of -0.5 at 40 pixels per degree gives 20 pixels.
        pixels = checked::Round(perDegree * -size);
    }
    TSymbolArt symbol;
    InitSymbolArt(symbol.Rec);
    bool hasSymbol = false;
    if (IsFile(text4)) {
        if (HasExtension(text4, "OSY") && LoadSymbolArtFile(text4, symbol)) {
            hasSymbol = true;
        } else {
            // Drops whatever a failed style load left in the record before the file is tried as a
            // picture.
            InitSymbolArt(symbol.Rec);
            symbol.Rec.PixelAspect = CurrentMapSettings().Rec.PixelAspect;
            if (LoadSymbolArtPicture(text4, symbol)) {
                symbol.Rec.Kind = 6;
                hasSymbol = true;
            }
        }
    }
    TTextArtRec label{};
    InitTextArt(label);
    std::string text = text4;
    bool hasLabel = false;
    const auto loadStyle = [&](const std::string& file) {
        if (!file.empty() && IsFile(file) && HasExtension(file, "OTX")) {
            // Loading into a copy keeps the default style when the file cannot be read.
            TTextArtRec loaded = label;
            if (LoadTextArtFile(file, loaded))
                label = loaded;
        }
    };
    if (!hasSymbol) {
        loadStyle(text5);
    } else if (!text5.empty()) {
        text = text5;
        hasLabel = true;
        loadStyle(text6);
    }
    symbol.Rec.Size = pixels;
    // A symbol without a label is named after its file path, a labelled one after its label,
    // either cut to 63 bytes.
    symbol.Rec.Name.set(text.substr(0, 63));
    // The text must be set after loadStyle, because a loaded style replaces the whole label
    // record, its text included.
    label.Text.set(text);
    if (hasSymbol && hasLabel)
        AddGeoSymbolWithLabel(symbol, label, Imported, lon, lat, GenKindUser, "noID");
    else if (hasSymbol)
        AddGeoSymbol(symbol, Imported, GenKindUser, lon, lat, "noID");
    else
        AddGeoTextLabel(label, Imported, GeoTextCentred, lon, lat, GenKindUser, "noID");
}

int32_t ImportObjects(const std::string& path, TRGImage& view, const std::function<bool(int64_t, int64_t)>& progress)
{
    if (!IsFile(path)) {
        ShowFileNotFound(path);
        return 0;
    }
    TObjectImporter importer;
    importer.Progress = [&](int64_t done, int64_t total) {
        if (progress && !progress(done, total))
            importer.Cancelled = true;
    };
    BeginBusy();
    importer.ReadFile(path);
    int32_t inserted = 0;
    // Records collected before a cancel are dropped together with the importer. When nothing was
    // read, no undo step is recorded.
    if (!importer.Cancelled && importer.Imported.Count() > 0) {
        const TObjectListGenEdit& genEdit = CurrentGenEditList();
        ProcessManager->ObjectsInserted(importer.Imported, genEdit, genEdit);
        MapObjects->ApplyChanges(view, importer.Imported, ChangeInsert);
        ProcessManager->RefreshAll();
        inserted = importer.Imported.Count();
    }
    EndBusy();
    if (importer.Error)
        ShowErrorMessage("steErrorDuringFileImport", importer.ErrorDetail);
    // The folder is remembered after a cancel or a failed read too, but not for a missing file,
    // which returned earlier.
    ImportFolder = FolderOf(path);
    return inserted;
}

bool WriteObjectFile(const std::string& path)
{
    if (!ConfirmOverwrite(path))
        return false;
    try {
        // The objects go into the stream first and SaveToFile comes last, so an exception while
        // they are being collected leaves an existing file untouched.
        BinaryStream stream({}, QString::fromStdString(path));
        MapObjects->SaveUserObjectsToStream(stream);
        stream.SaveToFile(QString::fromStdString(path));
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage("steErrorDuringFileSaving", e.what());
        return false;
    }
}

bool ExportObjects(const std::string& path)
{
    BeginBusy();
    const bool written = WriteObjectFile(path);
    EndBusy();
    // The folder is remembered even when the user declines to overwrite or the writing fails.
    ExportFolder = FolderOf(path);
    return written;
}
