/*
 * Decodes the town list by hand, without a protocol-buffer library. ParseCities uses two readers
 * per record: one takes the bare length in front, the other is confined to that many bytes and
 * takes the fields. The running coordinate sums carry over from record to record, so records must
 * be decoded in file order and none may be left out.
 */
#include "CityReader.h"
#include "SourceFile.h"

#include <stdexcept>

namespace {

// Cursor over part of a string it does not own; the bytes and the path must outlive it. The bounds
// checks keep pos_ at or below end_, which the unsigned subtractions end_ - pos_ rely on.
class PbfReader {
public:
    PbfReader(const std::string& bytes, size_t begin, size_t end, const std::string& path)
        : b_(bytes), pos_(begin), end_(end), path_(path)
    {
    }
    bool AtEnd() const { return pos_ >= end_; }
    uint64_t Varint()
    {
        uint64_t v = 0;
        // Seven bits per byte, lowest group first, for at most ten bytes: AC 02 gives 44 + (2 <<
        // 7) = 300.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= end_)
                throw std::runtime_error(path_ + ": damaged record");
            const uint8_t byte = static_cast<uint8_t>(b_[pos_++]);
            v |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return v;
        }
        throw std::runtime_error(path_ + ": damaged number");
    }
    int64_t SVarint()
    {
        const uint64_t v = Varint();
        // Undoes the zigzag form, whose lowest bit holds the sign: 2 becomes 1, and 3 becomes 1 ^
        // -1 = -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    size_t Length()
    {
        const uint64_t n = Varint();
        // Compared with the bytes left, because pos_ + n could wrap round for a huge n.
        if (n > end_ - pos_)
            throw std::runtime_error(path_ + ": length beyond the record");
        return static_cast<size_t>(n);
    }
    std::string String()
    {
        const size_t n = Length();
        std::string s = b_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    void Skip(int wireType)
    {
        if (wireType == 0)
            Varint();
        else if (wireType == 2)
            pos_ += Length();
        else if (wireType == 1 && end_ - pos_ >= 8)
            pos_ += 8;
        else if (wireType == 5 && end_ - pos_ >= 4)
            pos_ += 4;
        else
            throw std::runtime_error(path_ + ": unknown field kind");
    }
    size_t Pos() const { return pos_; }

private:
    const std::string& b_;
    size_t pos_, end_;
    const std::string& path_;
};

// A coordinate delta that takes the running sum past 64 bits is a damaged file, not a
// position.
void AddDelta(int64_t& sum, int64_t delta, const std::string& path)
{
    if (__builtin_add_overflow(sum, delta, &sum))
        throw std::runtime_error(path + ": coordinate out of range");
}

} // namespace

std::vector<TCity> ParseCities(const std::string& bytes, const std::string& path)
{
    std::vector<TCity> cities;
    int64_t lon = 0, lat = 0;  // coordinates are deltas over the whole file
    size_t pos = 0;
    while (pos < bytes.size()) {
        PbfReader outer(bytes, pos, bytes.size(), path);
        const size_t len = outer.Length();
        const size_t begin = outer.Pos();
        PbfReader r(bytes, begin, begin + len, path);
        TCity c;
        while (!r.AtEnd()) {
            const uint64_t key = r.Varint();
            // A key of 80 splits into field 10 and wire type 0.
            const int tag = static_cast<int>(key >> 3), wire = static_cast<int>(key & 7);
            switch (tag) {
            case 1: c.Id = r.SVarint(); break;
            case 2: c.Name = r.String(); break;
            case 3: c.Country = r.String(); break;
            case 7: c.FeatureCode = r.String(); break;
            case 9: c.Population = static_cast<int64_t>(r.Varint()); break;
            case 10: AddDelta(lon, r.SVarint(), path); break;
            case 11: AddDelta(lat, r.SVarint(), path); break;
            default: r.Skip(wire);
            }
        }
        // The sums count 1/100000 degree, so 5234000 is 52.34; a record without a delta keeps the
        // previous town's value.
        c.Lon = lon / 1e5;
        c.Lat = lat / 1e5;
        cities.push_back(std::move(c));
        pos = begin + len;
    }
    return cities;
}

std::vector<TCity> ReadCities(const std::string& path) { return ParseCities(ReadSourceBytes(path), path); }
