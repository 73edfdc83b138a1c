#pragma once
// The tags an MP3 file may carry: ID3v1 (the last 128 bytes) and ID3v2 (a
// header at the start, then frames). Only version 3 tags of ID3v2 have their
// text frames read; texts are taken as 8-bit bytes.
#include <cstdint>
#include <span>
#include <string>

class TID3v1 {
public:
    bool Exists = false;
    uint8_t VersionID = 0; // 1 ID3v1.0, 2 ID3v1.1
    std::string Title, Artist, Album, Year, Comment;
    uint8_t Track = 0;
    uint8_t GenreID = 255;

    void Reset();
    // A file shorter than 128 bytes raises std::runtime_error; otherwise true.
    bool Read(std::span<const uint8_t> file);
    // The name of a genre number of the standard list (0..147), empty for others.
    static std::string GenreName(uint8_t id);
};

class TID3v2 {
public:
    bool Exists = false;
    uint8_t VersionID = 0;
    int32_t Size = 0; // the whole tag with its header; 0 when larger than the file
    std::string Title, Artist, Album, Year, Genre, Comment;
    int32_t Track = 0;

    void Reset();
    // False for a file too short for the header.
    bool Read(std::span<const uint8_t> file);
};
