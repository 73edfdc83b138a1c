/*
 * Copies, writes and reads the bodies of five control tags through a TBitsEngine. In each class
 * WriteTagBody and ReadFromStream must agree on the order of the fields. Each Assign calls
 * TSWFObject::Assign before it copies the fields of its own class.
 */
#include "flash/ControlTags.h"

void TSWFSetBackgroundColor::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    Color.Assign(SourceAs<TSWFSetBackgroundColor>(source).Color);
}

void TSWFSetBackgroundColor::WriteTagBody(TBitsEngine& engine) { engine.WriteRGB(Color.GetRGB()); }

void TSWFSetBackgroundColor::ReadFromStream(TBitsEngine& engine) { Color.SetRGB(engine.ReadRGB()); }

void TSWFFrameLabel::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFFrameLabel>(source);
    NamedAnchor = s.NamedAnchor;
    Name = s.Name;
}

void TSWFFrameLabel::WriteTagBody(TBitsEngine& engine)
{
    engine.WriteString(Name, true, false);
    // The byte is left out for a plain label, so its presence is what marks an anchor.
    if (NamedAnchor)
        engine.WriteByte(1);
}

void TSWFFrameLabel::ReadFromStream(TBitsEngine& engine)
{
    Name = engine.ReadString();
    NamedAnchor = false;
    // Counts what is left in the whole stream, so the stream must end where this tag's body ends.
    if (engine.Stream.Remaining() == 1)
        NamedAnchor = engine.ReadByte() != 0;
}

void TSWFProtect::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFProtect>(source);
    Hash = s.Hash;
    Password = s.Password;
    SaltRandom = s.SaltRandom;
}

void TSWFProtect::WriteTagBody(TBitsEngine& engine)
{
    // With neither set the body is empty, the case ReadFromStream recognises by BodySize 0.
    if (Password.empty() && Hash.empty())
        return;
    engine.WriteWord(0);
    // A password takes precedence over a stored hash, and writing replaces Hash in the object too.
    if (!Password.empty())
        Hash = MakeMD5CryptHash(Password, std::string(), SaltRandom);
    engine.WriteString(Hash, true, false);
}

void TSWFProtect::ReadFromStream(TBitsEngine& engine)
{
    Hash.clear();
    if (BodySize == 0)
        return;
    engine.ReadWord();
    // Takes all remaining bytes and cuts at the first 0. If there is none, find returns npos and
    // substr keeps everything, where ReadString would throw.
    std::string rest(engine.Stream.Remaining(), '\0');
    engine.Stream.Read(rest.data(), rest.size());
    Hash = rest.substr(0, rest.find('\0'));
}

void TSWFFileAttributes::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFFileAttributes>(source);
    HasMetadata = s.HasMetadata;
    UseNetwork = s.UseNetwork;
}

void TSWFFileAttributes::WriteTagBody(TBitsEngine& engine)
{
    // Both flags together give 0x11. The zeros that follow bring the body to four bytes, and the
    // reader skips them.
    engine.WriteByte(static_cast<uint8_t>((HasMetadata ? 0x10 : 0) | (UseNetwork ? 0x01 : 0)));
    engine.WriteWord(0);
    engine.WriteByte(0);
}

void TSWFFileAttributes::ReadFromStream(TBitsEngine& engine)
{
    const uint8_t flags = engine.ReadByte();
    HasMetadata = flags & 0x10;
    UseNetwork = flags & 0x01;
    engine.ReadWord();
    engine.ReadByte();
}

void TSWFMetadata::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    Metadata = SourceAs<TSWFMetadata>(source).Metadata;
}

void TSWFMetadata::WriteTagBody(TBitsEngine& engine) { engine.WriteString(Metadata, true, true); }

void TSWFMetadata::ReadFromStream(TBitsEngine& engine) { Metadata = engine.ReadString(); }
