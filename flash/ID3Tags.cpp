/*
 * Pulls song data out of an MP3 file image: one reader takes the fixed fields of the last 128
 * bytes, the other walks the length-prefixed frames behind the header at the start. Both Read
 * methods clear their object first, so nothing of an earlier file survives, and they report a
 * missing tag through Exists, not through the result. Text passes through a helper that strips its
 * padding before it is stored.
 */
#include "flash/ID3Tags.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// The position is the genre number, so entry 17 must stay "Rock" and names may not be sorted or
// removed. With fewer than 148 names the array would end in null pointers, which GenreName would
// try to turn into strings.
const std::array<const char*, 148> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal", "New Age",
    "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska",
    "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion",
    "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock",
    "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro",
    "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob",
    "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire",
    "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Trash Metal", "Anime", "JPop", "Synthpop",
};

// Cuts at the first zero byte before dropping trailing spaces, so both kinds of padding go. The
// caller must ensure that at + n lies inside b.
std::string Field(std::span<const uint8_t> b, size_t at, size_t n)
{
    std::string s(reinterpret_cast<const char*>(b.data() + at), n);
    s = s.substr(0, s.find('\0'));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Control bytes count as blanks, which also removes the encoding byte 0 in front of an ID3v2 text:
// 00 'A' 'b' 00 becomes "Ab".
std::string Trimmed(std::string s)
{
    auto junk = [](unsigned char c) { return c <= ' '; };
    while (!s.empty() && junk(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && junk(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

} // namespace

void TID3v1::Reset() { *this = TID3v1(); }

bool TID3v1::Read(std::span<const uint8_t> file)
{
    Reset();
    if (file.size() < 128)
        throw std::runtime_error("a sound file shorter than its 128-byte ID3v1 tag");
    const auto t = file.subspan(file.size() - 128);
    if (!(t[0] == 'T' && t[1] == 'A' && t[2] == 'G'))
        return true;
    Exists = true;
    Title = Field(t, 3, 30);
    Artist = Field(t, 33, 30);
    Album = Field(t, 63, 30);
    Year = Field(t, 93, 4);
    const uint8_t c29 = t[97 + 28], c30 = t[97 + 29];
    // ID3v1.1 takes the last two of the 30 comment bytes for a separator and the track. Bytes 0
    // and 7 mean track 7 and a comment of 28 bytes; 0 and 0 are plain padding.
    const bool v11 = (c29 == 0 && c30 != 0) || (c29 == ' ' && c30 != ' ' && c30 != 0);
    VersionID = v11 ? 2 : 1;
    Comment = Field(t, 97, v11 ? 28 : 30);
    if (v11)
        Track = c30;
    GenreID = t[127];
    return true;
}

std::string TID3v1::GenreName(uint8_t id) { return id < kGenres.size() ? kGenres[id] : std::string(); }

void TID3v2::Reset() { *this = TID3v2(); }

bool TID3v2::Read(std::span<const uint8_t> file)
{
    Reset();
    if (file.size() < 10)
        return false;
    if (!(file[0] == 'I' && file[1] == 'D' && file[2] == '3'))
        return true;
    Exists = true;
    VersionID = file[3];
    // Each size byte carries 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257, plus 10 for the header
    // makes 267.
    const int64_t size = ((int64_t(file[6] & 0x7F) << 21) | ((file[7] & 0x7F) << 14) | ((file[8] & 0x7F) << 7) |
                          (file[9] & 0x7F)) + 10;
    Size = size > int64_t(file.size()) ? 0 : static_cast<int32_t>(size);
    if (VersionID != 3)
        return true;
    // A tag that claims more than the file holds still has its frames read, up to the bytes
    // present.
    const size_t end = std::min<size_t>(static_cast<size_t>(size), file.size());
    size_t at = 10;
    while (at + 10 <= end) {
        const std::string id(reinterpret_cast<const char*>(file.data() + at), 4);
        const uint64_t frame = (uint64_t(file[at + 4]) << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
        const size_t content = at + 10;
        // Caps the text at 250 bytes and at the end of the file; the step to the next frame still
        // uses the full length.
        const size_t n = static_cast<size_t>(std::min<uint64_t>({frame, 250, file.size() - content}));
        const std::string text(reinterpret_cast<const char*>(file.data() + content), n);
        if (id == "TIT2")
            Title = Trimmed(text);
        else if (id == "TPE1")
            Artist = Trimmed(text);
        else if (id == "TALB")
            Album = Trimmed(text);
        else if (id == "TYER")
            Year = Trimmed(text);
        else if (id == "TRCK") {
            const std::string t = Trimmed(text);
            const std::string number = t.substr(0, t.find('/'));
            Track = 0;
            // At most nine digits keep std::stoi within int. "5/12" gives track 5, and text that
            // is not a plain number leaves 0.
            if (!number.empty() && number.size() <= 9 && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                Track = std::stoi(number);
        } else if (id == "TCON") {
            const std::string t = Trimmed(text);
            // Keeps what follows the last bracketed number: "(17)Rock" gives "Rock".
            const size_t close = t.rfind(')');
            Genre = close == std::string::npos ? t : Trimmed(t.substr(close + 1));
        } else if (id == "COMM")
            Comment = Trimmed(text.size() > 4 ? text.substr(4) : std::string());
        // A length beyond the tag ends the walk. Zero padding reads as frames of length 0 and is
        // passed ten bytes at a time.
        if (frame > end)
            break;
        at = content + static_cast<size_t>(frame);
    }
    return true;
}
