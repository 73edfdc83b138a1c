#include "core/document/ObjectImport.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <memory>

#include "core/app/Messages.h"
#include "core/document/MapDocumentFlows.h"
#include "core/document/ObjectIdentity.h"
#include "core/graphics/MapView.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/SymbolRender.h"
#include "core/graphics/TextArt.h"
#include "core/mapdraw/GeoSymbols.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/BinaryStream.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "core/settings/RangeError.h"
#include "core/settings/Win1252.h"

namespace {

bool IsSeparator(char c) { return c == ';' || c == '\t'; }

std::string TrimLeadingBlanks(std::string s)
{
    const size_t at = s.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : s.substr(at);
}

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

// The text of a cell, empty for anything that holds none.
std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? cell.value.text_value : "";
    case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, cell.value.double_value);
        return std::string(buf, r.ptr);
    }
    default:
        return {};
    }
}

bool CellNumber(const FreeXL_CellValue& cell, double& value)
{
    if (cell.type == FREEXL_CELL_INT) {
        value = cell.value.int_value;
        return true;
    }
    if (cell.type == FREEXL_CELL_DOUBLE && std::isfinite(cell.value.double_value)) {
        value = cell.value.double_value;
        return true;
    }
    return false;
}

struct TWorkbook {
    const void* handle = nullptr;
    ~TWorkbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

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

void TObjectImporter::ShowProgress(int64_t done, int64_t total)
{
    if (Progress && total != 0)
        Progress(done, total);
}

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
        TObjectList read;
        read.LoadFromStream(stream);
        if (!stream.AtEnd())
            stream.Fail("data after the objects");
        read.ResetDisplayStates();
        if (MapObjects)
            MapObjects->RemoveGeneratedTwins(read);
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
        const bool utf8 = QString::fromUtf8(all).toUtf8() == all;
        for (const QByteArray& raw : lines) {
            if (Cancelled)
                break;
            ++done;
            std::string line = utf8 ? raw.toStdString() : win1252::ToUtf8(std::string_view(raw.constData(), size_t(raw.size())));
            while (!line.empty() && (line.back() == '\r'))
                line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos)
                continue;
            const TImportFields f = ParseImportLine(line);
            AddRecord(f.Text4, f.Text5, f.Text6, f.Longitude, f.Latitude, f.Size);
            ShowProgress(done, total);
        }
        return true;
    } catch (const std::exception& e) {
        Error = true;
        ErrorDetail = path + ": " + e.what();
        return false;
    }
}

bool TObjectImporter::ReadExcel(const std::string& path)
{
    try {
        TWorkbook book;
        if (freexl_open(path.c_str(), &book.handle) != FREEXL_OK)
            throw std::runtime_error("not an Excel workbook");
        unsigned int sheets = 0;
        if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
            throw std::runtime_error("the workbook's sheets cannot be read");
        // Rows of all sheets, and the columns from the first sheet's first used one.
        int64_t total = 0;
        int firstColumn = -1, lastColumn = -1;
        for (unsigned int s = 0; s < sheets; ++s) {
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_select_active_worksheet(book.handle, static_cast<unsigned short>(s)) != FREEXL_OK ||
                freexl_worksheet_dimensions(book.handle, &rows, &cols) != FREEXL_OK)
                throw std::runtime_error("a sheet cannot be read");
            total += rows;
            if (s != 0)
                continue;
            for (unsigned int r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue cell;
                    if (freexl_get_cell_value(book.handle, r, c, &cell) == FREEXL_OK && cell.type != FREEXL_CELL_NULL) {
                        firstColumn = firstColumn < 0 ? c : std::min<int>(firstColumn, c);
                        lastColumn = std::max<int>(lastColumn, c);
                    }
                }
        }
        if (firstColumn < 0)
            return true;   // nothing in it
        const int used = lastColumn - firstColumn;
        int64_t done = 0;
        for (unsigned int s = 0; s < sheets && !Cancelled; ++s) {
            unsigned int rows = 0;
            unsigned short cols = 0;
            freexl_select_active_worksheet(book.handle, static_cast<unsigned short>(s));
            freexl_worksheet_dimensions(book.handle, &rows, &cols);
            for (unsigned int r = 0; r < rows && !Cancelled; ++r) {
                ++done;
                const auto cell = [&](int k, FreeXL_CellValue& v) {
                    const int c = firstColumn + k;
                    v.type = FREEXL_CELL_NULL;
                    return c < cols && freexl_get_cell_value(book.handle, r, static_cast<unsigned short>(c), &v) == FREEXL_OK;
                };
                FreeXL_CellValue a, b, z, t4, t5, t6;
                double lat, lon, size;
                if (!cell(0, a) || !cell(1, b) || !cell(2, z) || !CellNumber(a, lat) || !CellNumber(b, lon) ||
                    !CellNumber(z, size))
                    continue;
                cell(3, t4);
                std::string text5, text6;
                if (used > 3 && cell(4, t5))
                    text5 = CellText(t5);
                if (used > 4 && cell(5, t6))
                    text6 = CellText(t6);
                AddRecord(CellText(t4), text5, text6, lon, lat, size);
                ShowProgress(done, total);
            }
        }
        return true;
    } catch (const std::exception& e) {
        Error = true;
        ErrorDetail = path + ": " + e.what();
        return false;
    }
}

void TObjectImporter::AddRecord(std::string text4, std::string text5, std::string text6, double lon, double fileLat,
                                double size)
{
    text4 = TrimLeadingBlanks(text4);
    text5 = TrimLeadingBlanks(text5);
    text6 = TrimLeadingBlanks(text6);
    const double lat = -fileLat;
    const double perDegree = PixelsPerDegreeX();
    int32_t pixels;
    if (size >= 0) {
        pixels = checked::Round(size);
    } else {
        pixels = checked::Round(perDegree * -size);
    }
    TSymbolArt symbol;
    InitSymbolArt(symbol.Rec);
    bool hasSymbol = false;
    if (IsFile(text4)) {
        if (HasExtension(text4, "OSY") && LoadSymbolArtFile(text4, symbol)) {
            hasSymbol = true;
        } else {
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
    symbol.Rec.Name.set(text.substr(0, 63));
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
    ImportFolder = FolderOf(path);
    return inserted;
}

bool WriteObjectFile(const std::string& path)
{
    if (!ConfirmOverwrite(path))
        return false;
    try {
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
    ExportFolder = FolderOf(path);
    return written;
}
