#pragma once
// The Flash output of a map film: a SWF movie and an HTML page that embeds it.
// No raster frames: the map picture goes into the movie once, every animated
// object becomes a movie object, and each film frame only re-places what
// changed (the camera offset, opacity, drawn progress). The movie is built in
// memory; only a film that was neither cancelled nor failed is written: the
// movie "Path.SWF" and the page "Path.HTML" under work names, put in place
// together (TFilmFileSet), so an older film stays whole on failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "studio/AnimationOutput.h"

class TAnimationList;
class TFlashMaker;
class TFlashObj;
class TMap;

class TAnimationOutputFlash : public TAnimationOutput {
public:
    // A SWF header counts its frames in 16 bits and its rate in 8.8 fixed point.
    static constexpr int32_t MaxFrames = 65535;
    static constexpr double MaxFrameRate = 255.99;

    TAnimationOutputFlash(TMap& map, TAnimationList& list);
    ~TAnimationOutputFlash() override;

    double DefaultFrameRate() const override { return 50.0; }
    std::string GetFileFilter(int32_t fileFormat, int32_t pictureType) const override;
    std::string GetFileExtension(int32_t, int32_t) const override { return ".SWF"; }
    bool HasFileFormatChoice() const override { return false; }
    bool CanCompress() const override { return false; }
    bool CanWritePictures() const override { return false; }
    bool HasVideoOptions() const override { return false; }
    std::string GetConvertCaption() const override;
    bool AskConvert() const override;

    void Prepare(const TAnimationSettings& settings, TAnimationAction& action) override;
    bool Open(const TAnimationSettings& settings, TAnimationAction& action) override;
    bool WriteFrame(const TAnimationSettings& settings, TAnimationAction& action) override;
    void Finish(const TAnimationSettings& settings, TAnimationAction& action) override;
    void Cleanup(const TAnimationSettings& settings, TAnimationAction& action) override;

    // The rate the movie plays at: the film's frame rate, divided by the
    // preview divisor when only every k-th frame is written, so that the
    // movie keeps the film's length.
    static double MovieFrameRate(const TAnimationSettings& settings);

    // Test seam: TFilmFileSet::CommitStep of the run's files.
    std::function<void(const std::string& step)> CommitStep;

private:
    TMap& map_;
    TAnimationList& list_;
    std::unique_ptr<TFlashMaker> maker_;
    std::unique_ptr<TFlashObj> mapObject_;
};
