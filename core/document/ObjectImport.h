#pragma once
// Importing objects into the current map and exporting the user's own ones.
//
// An import file is an object file ".OOJ" (the user objects' list stream), an
// Excel workbook, or a text list with one object a line. A workbook row or a
// text line describes a point: latitude (north positive), longitude (east
// positive), size (0 or more: symbol pixels; negative: degrees of longitude),
// then a symbol file (".OSY" style or any picture) or the label text, then the
// symbol's label text or the label's text style file ".OTX", then the symbol
// label's text style file. Text list fields are separated by ";" or TAB.
//
// Everything read goes in as one undo step; Cancel discards everything.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/objects/ObjectList.h"

class TRGImage;

// The fields of one text list line: three numbers and three texts.
struct TImportFields {
    double Latitude = 0;    // north positive, as in the file
    double Longitude = 0;
    double Size = 0;
    std::string Text4, Text5, Text6;
};
TImportFields ParseImportLine(const std::string& line);
// A number with "," as decimal separator, else with "."; 0 when it is neither.
double ParseImportNumber(const std::string& text);

class TObjectImporter {
public:
    // Reports (done, total) and pumps the window messages; Cancel sets Cancelled.
    std::function<void(int64_t done, int64_t total)> Progress;
    bool Cancelled = false;
    bool Error = false;
    std::string ErrorDetail;
    TObjectList Imported;

    // The readers in the order the extension suggests, until one succeeds.
    bool ReadFile(const std::string& path);
    bool ReadObjectFile(const std::string& path);
    bool ReadTextList(const std::string& path);
    bool ReadExcel(const std::string& path);
    // One record into objects at its geographic position (latitude as in the file).
    void AddRecord(std::string text4, std::string text5, std::string text6, double lon, double fileLat, double size);

private:
    void ShowProgress(int64_t done, int64_t total);
    void NoteError(const std::string& path, const std::string& what);
};

// File > Import after the file was chosen: reads it, and unless cancelled
// inserts what was read into the map and its view as one step; shows
// "steFileNotFound" or "steErrorDuringFileImport"; the import folder becomes
// the file's. The number of objects inserted.
int32_t ImportObjects(const std::string& path, TRGImage& view,
                      const std::function<bool(int64_t done, int64_t total)>& progress = {});

// The user objects of the map into an object file (asking before replacing
// one); false when nothing was written. The export folder becomes the file's.
bool WriteObjectFile(const std::string& path);
bool ExportObjects(const std::string& path);
