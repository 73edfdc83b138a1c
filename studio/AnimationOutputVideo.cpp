#include "studio/AnimationOutputVideo.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <system_error>

#include "core/app/Messages.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/Localization.h"
#include "platform/AviFileWriter.h"
#include "studio/AnimationAction.h"
#include "studio/AnimationSettings.h"
#include "studio/FileOperations.h"

std::string FrameNumberText(int32_t n)
{
    std::string text = std::to_string(n);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

namespace {
// Beside the file it will replace, so the rename stays on one file system.
QString PendingName(const QString& target) { return target + QStringLiteral(".partial"); }

std::string Utf8(const QString& s) { return s.toStdString(); }

// Puts the file in place of the target in one step (an existing target is
// replaced only when the rename succeeds).
bool ReplaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), error);
    return !error;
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

TAnimationOutputVideo::~TAnimationOutputVideo() = default;

std::string TAnimationOutputVideo::GetFileFilter(int32_t fileFormat, int32_t pictureType) const
{
    if (fileFormat == FileFormatAvi)
        return Translate("steFileFilterAVI");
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

std::string TAnimationOutputVideo::GetFrameNumberText(int32_t fileFormat) const
{
    return fileFormat == FileFormatPictures ? "0001" : std::string();
}

std::string TAnimationOutputVideo::GetConvertCaption() const { return Translate("ste&ConvertToFlash"); }

bool TAnimationOutputVideo::AskConvert() const
{
    return AskQuestion("steAskForConvertToFlash", TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

QString TAnimationOutputVideo::PartName(int32_t n) const
{
    if (n <= 1)
        return targetBase_ + extension_;
    return targetBase_ + "-" + QString::number(n) + extension_;
}

void TAnimationOutputVideo::Prepare(const TAnimationSettings& settings, TAnimationAction& action)
{
    (void)action;
    written_.clear();
    writer_.reset();
    if (settings.FileFormat != FileFormatAvi)
        return;
    targetBase_ = QString::fromStdString(settings.Path);
    workBase_ = settings.Optimize ? targetBase_ + "-Temp" : QString();
    extension_ = ".AVI";
    targetName_ = PartName(1);
}

bool TAnimationOutputVideo::Open(const TAnimationSettings& settings, TAnimationAction& action)
{
    Counter = 1;
    if (settings.FileFormat != FileFormatAvi)
        return true;
    const bool ok = CreateAviTarget(settings, action);
    FrameBytes = int32_t(std::min<int64_t>(int64_t(settings.Width) * settings.Height * 3, INT32_MAX));
    PartBytes = 0;
    return ok;
}

bool TAnimationOutputVideo::CreateAviTarget(const TAnimationSettings& settings, TAnimationAction& action)
{
    writingName_ = workBase_.isEmpty() ? PendingName(targetName_) : workBase_ + extension_;
    std::string reason;
    try {
        if (!TFileModule::DeleteFileIfExists(writingName_))
            throw std::runtime_error("an old work file cannot be deleted");
        TAviStreamSpec spec;
        spec.Width = settings.Width;
        spec.Height = settings.Height;
        spec.RateMilli = settings.AviRateMilli();
        const TAVICodec& codec = settings.Codec;
        spec.Compressed = settings.Compressed && !codec.IsUncompressedHandler();
        spec.Handler = codec.Options.fccHandler;
        if (spec.Compressed) {
            spec.Encoder = codec.EncoderName();
            if (spec.Encoder.empty())
                throw std::runtime_error("no installed encoder writes the codec \"" + codec.Name + "\"");
            spec.KeyFrameEvery = codec.Options.dwKeyFrameEvery;
            spec.BytesPerSecond = codec.Options.dwBytesPerSecond;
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
    writer_.reset();
    TFileModule::DeleteFileIfExists(writingName_);
    action.ReportError("steFilmActionErrorCreate", Utf8(targetName_) + " (" + reason + ")");
    action.CreateError = true;
    return false;
}

bool TAnimationOutputVideo::WriteFrame(const TAnimationSettings& settings, TAnimationAction& action)
{
    if (settings.FileFormat != FileFormatAvi)
        return WritePicture(settings, action);
    bool result = true;
    PartBytes += FrameBytes;
    if (PartBytes > PartLimitBytes && PartBytes > FrameBytes) {
        FinishPart(settings, action);
        if (action.HasFailed())
            return false;
        if (action.Cancelled)
            result = false;
        ++Counter;
        PartBytes = FrameBytes;
        targetName_ = PartName(Counter);
        if (!CreateAviTarget(settings, action))
            return false;
    }
    if (!WriteAviFrame(action.RenderView, settings)) {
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
    const int64_t stride = frame.Height() > 1
                               ? reinterpret_cast<const uint8_t*>(frame.RGBRow(1)) - first
                               : int64_t(frame.Width()) * 4;
    return writer_->WriteFrame(first, stride);
}

bool TAnimationOutputVideo::WritePicture(const TAnimationSettings& settings, TAnimationAction& action)
{
    const QString file = QString::fromStdString(settings.Path + FrameNumberText(Counter) +
                                                GetFileExtension(settings.FileFormat, settings.PictureType));
    TPictureSaveParams params;
    params.JpegQuality = 90;
    params.Tiff = settings.PictureType == PictureTypeTiff ? TiffCompression::None : TiffCompression::LZW;
    try {
        if (action.RenderView.IsEmpty())
            throw std::runtime_error("no frame");
        SavePictureFile(action.RenderView, file, params);
    } catch (const std::exception& e) {
        action.ReportError("steFilmActionErrorWrite", Utf8(file) + " (" + e.what() + ")");
        action.WriteError = true;
        return false;
    }
    ++Counter;
    return true;
}

void TAnimationOutputVideo::FinishPart(const TAnimationSettings& settings, TAnimationAction& action)
{
    (void)settings;
    if (!action.CreateError && writer_) {
        if (!writer_->Close() && !action.HasFailed()) {
            action.ReportError("steFilmActionErrorWrite", Utf8(targetName_) + " (" + writer_->Error() + ")");
            action.WriteError = true;
        }
    }
    writer_.reset();
    const bool complete = !action.Cancelled && !action.HasFailed();
    if (!workBase_.isEmpty()) {
        if (complete)
            CopyOptimizedFile(action);
        TFileModule::DeleteFileIfExists(workBase_ + extension_);
    } else if (complete) {
        // The finished part replaces what was there before, at once.
        if (!ReplaceFile(writingName_, targetName_)) {
            action.ReportError("steFilmActionErrorCreate", Utf8(targetName_));
            action.CreateError = true;
        } else {
            written_.push_back(targetName_);
        }
    }
    TFileModule::DeleteFileIfExists(PendingName(targetName_));
    if (action.Cancelled || action.HasFailed())
        DeleteRunFiles();
}

void TAnimationOutputVideo::Finish(const TAnimationSettings& settings, TAnimationAction& action)
{
    if (settings.FileFormat != FileFormatAvi)
        return;
    FinishPart(settings, action);
}

bool TAnimationOutputVideo::CopyOptimizedFile(TAnimationAction& action)
{
    const std::string task = Translate("steFileOptimize_ppp");
    action.ReportProgress(0, task);
    const QString work = workBase_ + extension_;
    const QString pending = PendingName(targetName_);
    TFileModule files;
    if (!TFileModule::DeleteFileIfExists(pending) || !files.BeginCopy(work, pending)) {
        action.ReportError("steFilmActionErrorCreate", Utf8(targetName_));
        action.CreateError = true;
        return false;
    }
    bool ok = true;
    while (files.Remaining > 0 && !action.Cancelled && !action.HasFailed()) {
        const int32_t percent = files.CopyNextChunk();
        if (percent < 0) {
            action.ReportError("steFilmActionErrorWrite", Utf8(targetName_));
            action.WriteError = true;
            ok = false;
        } else {
            action.ReportProgress(percent, task);
        }
    }
    if (!files.EndCopy() && ok && !action.Cancelled) {
        action.ReportError("steFilmActionErrorWrite", Utf8(targetName_));
        action.WriteError = true;
        ok = false;
    }
    if (action.Cancelled || !ok || action.HasFailed()) {
        TFileModule::DeleteFileIfExists(pending);
        return false;
    }
    if (!ReplaceFile(pending, targetName_)) {
        TFileModule::DeleteFileIfExists(pending);
        action.ReportError("steFilmActionErrorCreate", Utf8(targetName_));
        action.CreateError = true;
        return false;
    }
    written_.push_back(targetName_);
    return true;
}

void TAnimationOutputVideo::DeleteRunFiles()
{
    // A film in pieces is no film: the parts this run put in place go too.
    for (const QString& file : written_)
        TFileModule::DeleteFileIfExists(file);
    written_.clear();
}

void TAnimationOutputVideo::Cleanup(const TAnimationSettings& settings, TAnimationAction& action)
{
    (void)action;
    if (writer_) {
        writer_->Close();
        writer_.reset();
    }
    if (settings.FileFormat == FileFormatAvi) {
        if (!writingName_.isEmpty() && writingName_ != targetName_ && workBase_.isEmpty())
            TFileModule::DeleteFileIfExists(writingName_);
        if (!workBase_.isEmpty())
            TFileModule::DeleteFileIfExists(workBase_ + extension_);
    }
}
