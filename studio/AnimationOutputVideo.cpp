/*
 * Writes the rendered frames either into an AVI film split into parts or into one numbered picture
 * file each. Prepare works out the names and starts the file set, Open creates the first AVI part,
 * WriteFrame adds frames and changes parts when one is full, Finish closes the last part and
 * commits, and Cleanup discards what was not committed. Counter is shared by both kinds: it is the
 * current part number for an AVI and the next picture number for a series. Failures are recorded
 * in the action, and later steps test them there before going on.
 */
#include "studio/AnimationOutputVideo.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <system_error>

#include "core/services/Messages.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/Localization.h"
#include "platform/AviFileWriter.h"
#include "studio/AnimationAction.h"
#include "studio/AnimationSettings.h"
#include "studio/FileOperations.h"

// Pads but does not cut: 7 gives "0007" and 12345 stays "12345". The size test must come first,
// since 4 minus a larger unsigned size would wrap to a huge count.
std::string FrameNumberText(int32_t n)
{
    std::string text = std::to_string(n);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

namespace {
std::string Utf8(const QString& s) { return s.toStdString(); }

// Accepts only the ASCII digits that the names here are written with; QChar::isDigit would also
// take digits of other scripts. An empty text is no number.
bool IsDecimal(QStringView digits)
{
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "NAME.AVI" and the further parts "NAME-2.AVI", "NAME-3.AVI", ...
bool IsAviPartOf(const QString& fileName, const QString& name, const QString& extension)
{
    if (!fileName.startsWith(name) || !fileName.endsWith(extension))
        return false;
    const QStringView middle = QStringView(fileName).mid(name.size(), fileName.size() - name.size() - extension.size());
    if (middle.isEmpty())
        return true;
    // For the film "Film", "Film-2.AVI" and "Film-10.AVI" match. "Film-1.AVI" and "Film-02.AVI" do
    // not, since PartName does not produce them, and "Film-Temp.AVI" fails on its letters. A loose
    // match would be costly, because Finish uses it to pick older files for removal.
    return middle.size() >= 2 && middle[0] == QLatin1Char('-') && middle[1] != QLatin1Char('0') &&
           IsDecimal(middle.mid(1)) && middle != QLatin1String("-1");
}

// "NAME0001.EXT", ..., "NAME9999.EXT", "NAME10000.EXT", ... as FrameNumberText writes them.
bool IsSeriesPictureOf(const QString& fileName, const QString& name, const QString& extension)
{
    if (!fileName.startsWith(name) || !fileName.endsWith(extension) ||
        fileName.size() < name.size() + extension.size() + 4)
        return false;
    const QStringView number = QStringView(fileName).mid(name.size(), fileName.size() - name.size() - extension.size());
    if (!IsDecimal(number))
        return false;
    // Numbering starts at 1, so "0000" is not ours, and a number of five or more digits has no
    // leading zero: "0001" and "10000" match, "00001" does not.
    return number.size() == 4 ? number != QLatin1String("0000") : number[0] != QLatin1Char('0');
}
} // namespace

TAnimationOutputVideo::TAnimationOutputVideo()
{
    Formats.AddFormat(720, 480, 29.97, "NTSC");
    Formats.AddFormat(720, 576, 25, "PAL");
    Formats.AddFormat(1280, 720, 25, "HDV 720p25");
    Formats.AddFormat(1280, 720, 29.97, "HDV 720p30");
    Formats.AddFormat(1440, 1080, 25, "HDV 1080p25");
    Formats.AddFormat(1440, 1080, 29.97, "HDV 1080p30");
    Formats.AddFormat(1920, 1080, 25, "HDTV 1080p25");
    Formats.AddFormat(1920, 1080, 29.97, "HDTV 1080p30");
    for (double rate : {23.976, 24.0, 25.0, 29.97, 30.0, 50.0, 59.94, 60.0})
        Formats.AddRate(rate);
}

// Kept out of the header because deleting the writer needs its full type, which is only declared
// there.
TAnimationOutputVideo::~TAnimationOutputVideo() = default;

std::string TAnimationOutputVideo::GetFileFilter(int32_t fileFormat, int32_t pictureType) const
{
    if (fileFormat == FileFormatAvi)
        return Translate("steFileFilterAVI");
    // Both TIFF types share one filter, and a picture type without a case falls to PNG.
    // GetFileExtension makes the same choice, and the two must stay in step.
    switch (pictureType) {
    case PictureTypeTiff:
    case PictureTypeTiffLzw: return Translate("steFileFilterSinglePicsTIFF");
    case PictureTypeBmp: return Translate("steFileFilterSinglePicsBMP");
    case PictureTypeJpeg: return Translate("steFileFilterSinglePicsJPG");
    default: return Translate("steFileFilterSinglePicsPNG");
    }
}

std::string TAnimationOutputVideo::GetFileExtension(int32_t fileFormat, int32_t pictureType) const
{
    if (fileFormat == FileFormatAvi)
        return ".AVI";
    switch (pictureType) {
    case PictureTypeTiff:
    case PictureTypeTiffLzw: return ".TIF";
    case PictureTypeBmp: return ".BMP";
    case PictureTypeJpeg: return ".JPG";
    default: return ".PNG";
    }
}

// The same number that Prepare gives the first picture, so a series is shown under a file name it
// really writes. An AVI has no number.
std::string TAnimationOutputVideo::GetFrameNumberText(int32_t fileFormat) const
{
    return fileFormat == FileFormatPictures ? "0001" : std::string();
}

std::string TAnimationOutputVideo::GetConvertCaption() const { return Translate("ste&ConvertToFlash"); }

bool TAnimationOutputVideo::AskConvert() const
{
    return AskQuestion("steAskForConvertToFlash", TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

// With the base "Film", part 1 is "Film.AVI" and part 2 is "Film-2.AVI". A change of this pattern
// must also be made in IsAviPartOf, or older parts are no longer recognised.
QString TAnimationOutputVideo::PartName(int32_t n) const
{
    if (n <= 1)
        return targetBase_ + extension_;
    return targetBase_ + "-" + QString::number(n) + extension_;
}

void TAnimationOutputVideo::Prepare(const TAnimationSettings& settings, TAnimationAction& action)
{
    // The writer is dropped before the file set is discarded, so that a file left from an earlier
    // run is no longer held open.
    writer_.reset();
    files_.Discard();
    scratchName_.clear();
    const bool avi = settings.FileFormat == FileFormatAvi;
    extension_ = QString::fromStdString(GetFileExtension(settings.FileFormat, settings.PictureType));
    targetBase_ = QString::fromStdString(settings.Path);
    // From here on a non-empty workBase_ stands for "AVI with Optimize"; the later steps test it
    // and not the setting. A picture series ignores Optimize.
    workBase_ = avi && settings.Optimize ? targetBase_ + "-Temp" : QString();
    // PartName reads targetBase_ and extension_, so both must be set before this line.
    targetName_ = avi ? PartName(1) : targetBase_ + QString::fromStdString(FrameNumberText(1)) + extension_;
    const QFileInfo first(targetName_);
    // settings.Path has no extension, so the whole file name is taken. For "Trip 1.2" a base name
    // call would cut the ".2" and the matching in Finish would look for the wrong files.
    filmName_ = QFileInfo(targetBase_).fileName();
    std::string reason;
    if (!files_.Begin(first.absolutePath(), filmName_, reason)) {
        // A picture series reports like its pictures, an AVI like its file.
        action.ReportError(avi ? "steFilmActionErrorCreate" : "steFilmActionErrorWrite",
                           Utf8(targetName_) + " (" + reason + ")");
        (avi ? action.CreateError : action.WriteError) = true;
    }
}

bool TAnimationOutputVideo::Open(const TAnimationSettings& settings, TAnimationAction& action)
{
    Counter = 1;
    if (action.HasFailed() || !files_.Active())
        return false;
    // Pictures need no preparation here, as WritePicture creates a file for each frame; only an
    // AVI needs an open writer before the first frame.
    if (settings.FileFormat != FileFormatAvi)
        return true;
    const bool ok = CreateAviTarget(settings, action);
    // Three bytes a pixel whatever the codec: 1920 x 1080 gives 6220800. The product is formed in
    // 64 bits and then capped, so an extreme size cannot overflow the 32-bit field.
    FrameBytes = int32_t(std::min<int64_t>(int64_t(settings.Width) * settings.Height * 3, INT32_MAX));
    PartBytes = 0;
    return ok;
}

// Opens the writer for the part named by targetName_, for the first part from Open and for further
// ones from WriteFrame. Every failure is thrown to the one catch below, which reports it and
// discards the whole film, earlier parts included.
bool TAnimationOutputVideo::CreateAviTarget(const TAnimationSettings& settings, TAnimationAction& action)
{
    std::string reason;
    try {
        // With Optimize the part is built in a work file of its own and
        // copied into its place in the film in large chunks.
        writingName_ = workBase_.isEmpty() ? files_.Stage(targetName_, reason)
                                           : files_.Scratch(QFileInfo(workBase_ + extension_).fileName(), reason);
        if (writingName_.isEmpty())
            throw std::runtime_error(reason);
        // Remembered separately because FinishPart needs it as the source of the copy and then
        // deletes it.
        if (!workBase_.isEmpty())
            scratchName_ = writingName_;
        TAviStreamSpec spec;
        spec.Width = settings.Width;
        spec.Height = settings.Height;
        spec.RateMilli = settings.AviRateMilli();
        const TAVICodec& codec = settings.Codec;
        // A codec entry that itself stands for uncompressed video overrides the Compressed
        // setting, so no encoder is looked up for it and the handler is cleared below.
        spec.Compressed = settings.Compressed && !codec.IsUncompressedHandler();
        spec.Handler = codec.Options.fccHandler;
        if (spec.Compressed) {
            spec.Encoder = codec.EncoderName();
            // Refused here, before a writer exists, so that the message can name the codec.
            if (spec.Encoder.empty())
                throw std::runtime_error("no installed encoder writes the codec \"" + codec.Name + "\"");
            spec.KeyFrameEvery = codec.Options.dwKeyFrameEvery;
            spec.BytesPerSecond = codec.Options.dwBytesPerSecond;
            // The "encoder" entry is left out because spec.Encoder already carries the name.
            for (const auto& option : codec.EncoderOptions())
                if (option.first != "encoder")
                    spec.Options.push_back(option);
        } else {
            spec.Handler = 0;
        }
        writer_ = CreateAviFileWriter(Utf8(writingName_), spec);
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Released before Discard so that the writer no longer holds a file that is about to be
    // removed.
    writer_.reset();
    action.ReportError("steFilmActionErrorCreate", Utf8(targetName_) + " (" + reason + ")");
    action.CreateError = true;
    files_.Discard();
    return false;
}

bool TAnimationOutputVideo::WriteFrame(const TAnimationSettings& settings, TAnimationAction& action)
{
    if (settings.FileFormat != FileFormatAvi)
        return WritePicture(settings, action);
    bool result = true;
    PartBytes += FrameBytes;
    // The frame is counted before it is written, so the part is changed before it would exceed the
    // limit. At 6220800 bytes a frame and the default limit, 321 frames make 1996876800 bytes and
    // fit; the 322nd opens part 2. The second test keeps at least one frame in each part, even
    // when a single frame is larger than the limit.
    if (PartBytes > PartLimitBytes && PartBytes > FrameBytes) {
        // The full part is finished while targetName_ and Counter still describe it; only then do
        // they move on to the next one.
        FinishPart(settings, action);
        if (action.HasFailed())
            return false;
        if (action.Cancelled)
            result = false;
        ++Counter;
        // The frame at hand belongs to the new part, so the count starts with it and not at zero.
        PartBytes = FrameBytes;
        targetName_ = PartName(Counter);
        if (!CreateAviTarget(settings, action))
            return false;
    }
    if (!WriteAviFrame(action.RenderView, settings)) {
        // The writer has no text of its own when WriteAviFrame refuses a frame for its size or
        // kind, so the bracket is added only if there is one.
        const std::string why = writer_ && !writer_->Error().empty() ? " (" + writer_->Error() + ")" : std::string();
        action.ReportError("steFilmActionErrorWrite", Utf8(targetName_) + why);
        action.WriteError = true;
    }
    return result;
}

bool TAnimationOutputVideo::WriteAviFrame(const TRG& frame, const TAnimationSettings& settings)
{
    // A frame of another size than the stream's would corrupt it.
    if (!writer_ || frame.Kind() != rgkRGB || frame.Width() != settings.Width || frame.Height() != settings.Height)
        return false;
    if (frame.Height() == 0)
        return false;
    const uint8_t* first = reinterpret_cast<const uint8_t*>(frame.RGBRow(0));
    // The distance between the first two rows is measured, so padding at the row ends, or rows
    // stored in descending order with a negative distance, reach the writer correctly. A picture
    // of one row has no second row to measure, and four bytes a pixel are used: 720 pixels give
    // 2880.
    const int64_t stride = frame.Height() > 1
                               ? reinterpret_cast<const uint8_t*>(frame.RGBRow(1)) - first
                               : int64_t(frame.Width()) * 4;
    return writer_->WriteFrame(first, stride);
}

bool TAnimationOutputVideo::WritePicture(const TAnimationSettings& settings, TAnimationAction& action)
{
    const QString file = targetBase_ + QString::fromStdString(FrameNumberText(Counter)) + extension_;
    TPictureSaveParams params;
    params.JpegQuality = 90;
    // Both options are filled in for every picture type. Among the TIFF types only PictureTypeTiff
    // goes uncompressed.
    params.Tiff = settings.PictureType == PictureTypeTiff ? TiffCompression::None : TiffCompression::LZW;
    std::string reason;
    try {
        if (action.RenderView.IsEmpty())
            throw std::runtime_error("no frame");
        // The format is taken from the file name, so it follows the extension that Prepare derived
        // from the picture type.
        const QByteArray bytes = EncodePicture(action.RenderView, PictureFormatOfFile(file), params);
        if (!files_.WriteFile(file, bytes, reason))
            throw std::runtime_error(reason);
    } catch (const std::exception& e) {
        action.ReportError("steFilmActionErrorWrite", Utf8(file) + " (" + e.what() + ")");
        action.WriteError = true;
        // One bad picture ends the series, and the pictures already staged go with it.
        files_.Discard();
        return false;
    }
    // Counted only after success, so the numbers of a series run without gaps.
    ++Counter;
    return true;
}

// Ends the part at hand: close the writer, copy the scratch file into the film if there is one,
// delete it, and discard everything if the film has stopped. WriteFrame calls it between parts and
// Finish for the last one.
void TAnimationOutputVideo::FinishPart(const TAnimationSettings& settings, TAnimationAction& action)
{
    (void)settings;
    if (!action.CreateError && writer_) {
        // Close is called even after an earlier failure, but its own error is reported only if
        // there was none, so the first cause stays the one shown. It must come before the copy,
        // which needs the finished file.
        if (!writer_->Close() && !action.HasFailed()) {
            action.ReportError("steFilmActionErrorWrite", Utf8(targetName_) + " (" + writer_->Error() + ")");
            action.WriteError = true;
        }
    }
    writer_.reset();
    if (!workBase_.isEmpty() && !action.Cancelled && !action.HasFailed())
        CopyOptimizedFile(action);
    // Deleted whether or not the copy succeeded. The next part asks for a scratch file under the
    // same base name.
    if (!scratchName_.isEmpty())
        TFileModule::DeleteFileIfExists(scratchName_);
    // Nothing of a film that stops stays behind; the older film was never touched.
    if (action.Cancelled || action.HasFailed())
        files_.Discard();
}

void TAnimationOutputVideo::Finish(const TAnimationSettings& settings, TAnimationAction& action)
{
    if (settings.FileFormat == FileFormatAvi)
        FinishPart(settings, action);
    // Tested after FinishPart, because closing or copying the last part can still fail or be
    // cancelled.
    if (action.Cancelled || action.HasFailed() || !files_.Active()) {
        files_.Discard();
        return;
    }
    const QString name = filmName_, extension = extension_;
    const bool avi = settings.FileFormat == FileFormatAvi;
    QString failed;
    std::string reason;
    files_.CommitStep = CommitStep;
    // The filter tells which neighbouring files belong to this film. If the older film had three
    // parts and the new one has two, "Film-3.AVI" matches and counts as surplus.
    const bool put = files_.Commit(
        [&](const QString& fileName) {
            return avi ? IsAviPartOf(fileName, name, extension) : IsSeriesPictureOf(fileName, name, extension);
        },
        failed, reason);
    if (!put) {
        action.ReportError("steFilmActionErrorCreate", Utf8(failed) + " (" + reason + ")");
        action.CreateError = true;
        files_.Discard();
    }
}

// Copies chunk by chunk so that progress is shown and a cancel takes effect between two chunks.
// The result is true only if the whole part was copied.
bool TAnimationOutputVideo::CopyOptimizedFile(TAnimationAction& action)
{
    const std::string task = Translate("steFileOptimize_ppp");
    action.ReportProgress(0, task);
    std::string reason;
    const QString part = files_.Stage(targetName_, reason);
    TFileModule files;
    // If staging fails, BeginCopy is not tried and reason holds the cause; if BeginCopy fails,
    // reason may be empty and the message shows the file name alone.
    if (part.isEmpty() || !files.BeginCopy(scratchName_, part)) {
        action.ReportError("steFilmActionErrorCreate", Utf8(targetName_) + (reason.empty() ? "" : " (" + reason + ")"));
        action.CreateError = true;
        return false;
    }
    bool ok = true;
    while (files.Remaining > 0 && !action.Cancelled && !action.HasFailed()) {
        const int32_t percent = files.CopyNextChunk();
        // A negative percentage is the failure signal; WriteError then ends the loop through
        // HasFailed.
        if (percent < 0) {
            action.ReportError("steFilmActionErrorWrite", Utf8(targetName_) + " (" + files.Error() + ")");
            action.WriteError = true;
            ok = false;
        } else {
            action.ReportProgress(percent, task);
        }
    }
    // EndCopy stands first in the condition so that it also runs after a cancel or a failed chunk.
    // Its error is reported only when neither has happened.
    if (!files.EndCopy() && ok && !action.Cancelled) {
        action.ReportError("steFilmActionErrorWrite", Utf8(targetName_) + " (" + files.Error() + ")");
        action.WriteError = true;
        ok = false;
    }
    return ok && !action.Cancelled && !action.HasFailed();
}

void TAnimationOutputVideo::Cleanup(const TAnimationSettings& settings, TAnimationAction& action)
{
    (void)settings;
    (void)action;
    // Still set only if the run ended before FinishPart; it is closed first so that Discard does
    // not meet an open file.
    if (writer_) {
        writer_->Close();
        writer_.reset();
    }
    // A run that did not commit its film leaves none of its files.
    files_.Discard();
}
