#pragma once
// An output for the film dialog tests: the sizes, rates and choices a test
// gives, and no film writing.
#include <string>

#include "studio/AnimationOutput.h"

struct TTestOutput : TAnimationOutput {
    bool FileFormatChoice = true;
    bool Compress = true;
    bool Pictures = true;
    bool VideoOptions = true;

    // Video-like, or Flash-like (no file format, compression, pictures or video options).
    explicit TTestOutput(bool video = true)
        : FileFormatChoice(video), Compress(video), Pictures(video), VideoOptions(video)
    {
    }
    double DefaultFrameRate() const override { return 25; }
    std::string GetFileFilter(int32_t fileFormat, int32_t) const override
    {
        return fileFormat == 0 ? "AVI (*.AVI)" : "*.*";
    }
    std::string GetFileExtension(int32_t, int32_t) const override { return ".AVI"; }
    bool HasFileFormatChoice() const override { return FileFormatChoice; }
    bool CanCompress() const override { return Compress; }
    bool CanWritePictures() const override { return Pictures; }
    bool HasVideoOptions() const override { return VideoOptions; }
    std::string GetConvertCaption() const override { return {}; }
    bool AskConvert() const override { return false; }
    void Prepare(const TAnimationSettings&, TAnimationAction&) override {}
    bool Open(const TAnimationSettings&, TAnimationAction&) override { return true; }
    bool WriteFrame(const TAnimationSettings&, TAnimationAction&) override { return true; }
    void Finish(const TAnimationSettings&, TAnimationAction&) override {}
    void Cleanup(const TAnimationSettings&, TAnimationAction&) override {}
};
