/*
 * Holds a film's codec choice, stores and reads it, and translates between AVI handler codes and
 * encoder names. SetEncoder fills the options from an encoder name and also writes that name into
 * the parameter block, where EncoderName looks before it asks the tag table. SaveToStream and
 * LoadFromStream must keep the same field order.
 */
#include "studio/AVICodec.h"

#include "platform/BinaryStream.h"
#include "platform/AviCodecTags.h"

#include <QList>

#include <cctype>

std::string FourCCText(uint32_t fcc)
{
    // The low byte comes first, so 0x20424944 gives "DIB ".
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((fcc >> (8 * i)) & 0xFF);
    return text;
}

void TAVICodec::SetOptions(const std::string& name, const TAVICompressOptions& options)
{
    // QByteArray copies on assignment, so the blocks are owned copies.
    Name = name;
    Options = options;
}

namespace {
QByteArray ReadBlock(BinaryStream& stream, const char* what)
{
    const uint32_t size = stream.ReadUInt32();
    // Checked before the read, so a damaged size is not used to fetch data. Size 0 passes and
    // gives an empty block; 1048577 is over the limit however long the stream is.
    if (int64_t(size) > stream.Remaining() || int64_t(size) > TAVICodec::MaxBlockBytes)
        stream.Fail(std::string("codec ") + what + " block of " + std::to_string(size) +
                    " bytes does not fit the stream");
    return stream.ReadByteArray(size);
}

void WriteBlock(BinaryStream& stream, const QByteArray& block)
{
    stream.WriteUInt32(uint32_t(block.size()));
    stream.WriteByteArray(block);
}
} // namespace

void TAVICodec::SaveToStream(BinaryStream& stream) const
{
    stream.WriteString(Name);
    const TAVICompressOptions& o = Options;
    for (uint32_t v : {o.fccType, o.fccHandler, o.dwKeyFrameEvery, o.dwQuality, o.dwBytesPerSecond,
                       o.dwFlags, o.dwInterleaveEvery})
        stream.WriteUInt32(v);
    WriteBlock(stream, o.Format);
    WriteBlock(stream, o.Parms);
}

void TAVICodec::LoadFromStream(BinaryStream& stream)
{
    // Everything goes into a local codec first, so an exception halfway leaves this one as it was.
    TAVICodec read;
    read.Name = stream.ReadString();
    TAVICompressOptions& o = read.Options;
    for (uint32_t* v : {&o.fccType, &o.fccHandler, &o.dwKeyFrameEvery, &o.dwQuality, &o.dwBytesPerSecond,
                        &o.dwFlags, &o.dwInterleaveEvery})
        *v = stream.ReadUInt32();
    o.Format = ReadBlock(stream, "format");
    o.Parms = ReadBlock(stream, "parameter");
    *this = std::move(read);
}

bool TAVICodec::IsUncompressedHandler() const
{
    // The fourth character is not compared. The cast matters because toupper is undefined for
    // negative char values.
    const std::string code = FourCCText(Options.fccHandler);
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(code[size_t(i)])) != "DIB"[i])
            return false;
    return true;
}

std::string TAVICodec::EncoderName() const
{
    // Tested first, so an "encoder" key is not consulted for the uncompressed choice.
    if (IsUncompressedHandler())
        return {};
    for (const auto& [key, value] : EncoderOptions())
        if (key == "encoder")
            return value;
    return AviEncoderForHandler(Options.fccHandler);
}

std::vector<std::pair<std::string, std::string>> TAVICodec::EncoderOptions() const
{
    std::vector<std::pair<std::string, std::string>> options;
    const QByteArray marker(EncoderOptionsMarker);
    if (!Options.Parms.startsWith(marker))
        return options;
    // The split leaves an empty piece after the final newline, skipped for want of a '='. The
    // first '=' divides the line, so "a=b=c" gives key "a" and value "b=c"; a line starting with
    // '=' has no key and is dropped.
    for (const QByteArray& line : Options.Parms.mid(marker.size()).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        options.emplace_back(line.left(eq).trimmed().toStdString(), line.mid(eq + 1).trimmed().toStdString());
    }
    return options;
}

void TAVICodec::SetEncoderOptions(const std::vector<std::pair<std::string, std::string>>& options)
{
    // Replaces the whole parameter block, including one a codec chooser left. Keys must be free of
    // '=' and newlines, and values of newlines, to read back the same.
    QByteArray block(EncoderOptionsMarker);
    for (const auto& [key, value] : options)
        block += QByteArray::fromStdString(key) + '=' + QByteArray::fromStdString(value) + '\n';
    Options.Parms = block;
}

bool TAVICodec::SetEncoder(const std::string& encoderName)
{
    const uint32_t handler = AviHandlerForEncoder(encoderName);
    // Nothing has been changed yet, so a refused name leaves the old codec in place.
    if (handler == 0)
        return false;
    Name = encoderName;
    // Clears the old format block, quality and rates, which belonged to the previous codec.
    Options = {};
    Options.fccType = MakeFourCC('v', 'i', 'd', 's');
    Options.fccHandler = handler;
    SetEncoderOptions({{"encoder", encoderName}});
    return true;
}
