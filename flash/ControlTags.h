#pragma once
// The tags that steer a movie rather than define content: background colour
// (9), frame label (43), frame separator (1), protection against import (24),
// file attributes (69) and metadata (77). The End tag (0) has no class: it is
// the bare header word that TSWFObject writes for code 0.
//
// Strings are byte strings in the Windows-1252 code page; only the metadata
// is converted to UTF-8 on writing.
#include <memory>
#include <string>

#include "flash/MD5.h"
#include "flash/SWFObject.h"
#include "flash/SWFValues.h"

class TSWFSetBackgroundColor : public TSWFObject {
public:
    TSWFSetBackgroundColor() : TSWFObject(9) {}
    TSWFRGB Color; // black until set

    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFFrameLabel : public TSWFObject {
public:
    explicit TSWFFrameLabel(std::string name = {}) : TSWFObject(43), Name(std::move(name)) {}
    bool NamedAnchor = false;
    std::string Name;

    uint8_t MinVersion() const override { return NamedAnchor ? 6 : 3; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFShowFrame : public TSWFObject {
public:
    TSWFShowFrame() : TSWFObject(1) {}
};

// Protection against import: advisory only (see flash/MD5.h). The plain
// password stays in memory; only its "$1$" crypt form reaches the file, with a
// new random salt on every write.
class TSWFProtect : public TSWFObject {
public:
    TSWFProtect() : TSWFObject(24) {}
    std::string Hash;     // the "$1$" crypt form, as written or read
    std::string Password; // plain, never written
    TSaltRandom SaltRandom = DefaultSaltRandom();

    uint8_t MinVersion() const override { return Hash.empty() && Password.empty() ? 2 : 5; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFFileAttributes : public TSWFObject {
public:
    TSWFFileAttributes() : TSWFObject(69) {}
    bool HasMetadata = false;
    bool UseNetwork = false;

    uint8_t MinVersion() const override { return 8; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFMetadata : public TSWFObject {
public:
    TSWFMetadata() : TSWFObject(77) {}
    std::string Metadata; // an XML text; written as UTF-8

    uint8_t MinVersion() const override { return 8; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};
