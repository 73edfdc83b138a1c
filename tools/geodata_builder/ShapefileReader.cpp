/*
 * Turns shapefiles into plain in-memory records through shapelib. One reader pairs the line parts
 * of each shape with chosen columns of the attribute table, matching the two files by record
 * number; the other reads number columns alone. They differ on a column the table lacks: the line
 * reader fills in a blank or zero, the number reader raises.
 */
#include "ShapefileReader.h"
#include "SourceFile.h"

#include <shapefil.h>

#include <algorithm>
#include <stdexcept>

// Shapes that cannot be read, or have no part left, are dropped, so a position in the result is
// not a record number.
std::vector<TShapeLine> ReadShapeLines(const std::string& basePath, const std::vector<std::string>& textFields,
                                       const std::vector<std::string>& numberFields)
{
    RequireFile(basePath + ".shp");
    RequireFile(basePath + ".dbf");
    SHPHandle shp = SHPOpen(basePath.c_str(), "rb");
    DBFHandle dbf = DBFOpen(basePath.c_str(), "rb");
    if (!shp || !dbf)
        throw std::runtime_error(basePath + ": cannot open shapefile");
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    std::vector<TShapeLine> lines;
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(shp, i);
        if (!o)
            continue;
        TShapeLine line;
        for (int p = 0; p < o->nParts; ++p) {
            const int from = o->panPartStart[p];
            // The file gives only where parts start, so a part ends where the next begins and the
            // last one at the vertex count: starts 0 and 6 of 10 vertices give 0 to 5 and 6 to 9.
            const int to = p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices;
            std::vector<std::pair<double, double>> part;
            for (int k = from; k < to; ++k)
                part.emplace_back(o->padfX[k], o->padfY[k]);
            if (part.size() >= 2)
                line.Parts.push_back(std::move(part));
        }
        // The vertices are copied by now; the object's arrays go with it.
        SHPDestroyObject(o);
        for (const std::string& f : textFields) {
            const int idx = DBFGetFieldIndex(dbf, f.c_str());
            line.Attributes[f] = idx >= 0 ? DBFReadStringAttribute(dbf, i, idx) : "";
        }
        for (const std::string& f : numberFields) {
            const int idx = DBFGetFieldIndex(dbf, f.c_str());
            line.Numbers[f] = idx >= 0 ? DBFReadDoubleAttribute(dbf, i, idx) : 0;
        }
        if (!line.Parts.empty())
            lines.push_back(std::move(line));
    }
    SHPClose(shp);
    DBFClose(dbf);
    return lines;
}

std::vector<std::map<std::string, double>> ReadShapeNumbers(const std::string& basePath,
                                                            const std::vector<std::string>& numberFields)
{
    RequireFile(basePath + ".dbf");
    DBFHandle dbf = DBFOpen(basePath.c_str(), "rb");
    if (!dbf)
        throw std::runtime_error(basePath + ": cannot open shapefile attributes");
    std::vector<int> index;
    for (const std::string& f : numberFields) {
        index.push_back(DBFGetFieldIndex(dbf, f.c_str()));
        if (index.back() < 0) {
            // The handle is a plain pointer, so it has to be closed by hand before the throw.
            DBFClose(dbf);
            throw std::runtime_error(basePath + ".dbf: no field " + f);
        }
    }
    // A negative count would turn into a huge size in the cast, hence the floor of 0. Entry i is
    // record i, with none left out.
    std::vector<std::map<std::string, double>> records(static_cast<size_t>(std::max(DBFGetRecordCount(dbf), 0)));
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t k = 0; k < numberFields.size(); ++k)
            records[i][numberFields[k]] = DBFReadDoubleAttribute(dbf, static_cast<int>(i), index[k]);
    DBFClose(dbf);
    return records;
}

