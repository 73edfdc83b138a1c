#pragma once
// The video output: an AVI film or a numbered series of pictures.
//
// AVI films are split into parts of at most PartLimitBytes uncompressed frame
// bytes (whatever the codec): "Path.AVI", "Path-2.AVI", "Path-3.AVI", ...
// Picture series are "Path0001.EXT", "Path0002.EXT", ... in the picture type
// of the settings.
//
// A film is all its files: every part or picture is written under a work name
// of the run beside its target and all are put in place together when the
// film is complete, the older film's surplus parts or pictures removed after
// (TFilmFileSet). A cancelled or failed film leaves the older one as it was.
// With Optimize each part is built in a work file of its own ("Path-Temp.AVI"
// with the run's mark) and copied into the film in large chunks.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "studio/AnimationOutput.h"
#include "studio/FilmFileSet.h"

class TAviFileWriter;
class TRG;

// n in decimal with leading "0" to at least four digits.
std::string FrameNumberText(int32_t n);

class TAnimationOutputVideo : public TAnimationOutput {
public:
    static constexpr int64_t DefaultPartLimitBytes = 2'000'000'000;

    TAnimationOutputVideo();
    ~TAnimationOutputVideo() override;

    double DefaultFrameRate() const override { return 25.0; }
    std::string GetFileFilter(int32_t fileFormat, int32_t pictureType) const override;
    std::string GetFileExtension(int32_t fileFormat, int32_t pictureType) const override;
    std::string GetFrameNumberText(int32_t fileFormat) const override;
    bool HasFileFormatChoice() const override { return true; }
    bool CanCompress() const override { return true; }
    bool CanWritePictures() const override { return true; }
    bool HasVideoOptions() const override { return true; }
    std::string GetConvertCaption() const override;
    bool AskConvert() const override;

    void Prepare(const TAnimationSettings& settings, TAnimationAction& action) override;
    bool Open(const TAnimationSettings& settings, TAnimationAction& action) override;
    bool WriteFrame(const TAnimationSettings& settings, TAnimationAction& action) override;
    void Finish(const TAnimationSettings& settings, TAnimationAction& action) override;
    void Cleanup(const TAnimationSettings& settings, TAnimationAction& action) override;

    // The name of part n (1: the target itself).
    QString PartName(int32_t n) const;

    int32_t FrameBytes = 0;
    int32_t Counter = 0;
    int64_t PartBytes = 0;
    // Test seam: the uncompressed bytes a part may hold.
    int64_t PartLimitBytes = DefaultPartLimitBytes;
    // Test seam: TFilmFileSet::CommitStep of the run's files.
    std::function<void(const std::string& step)> CommitStep;

private:
    bool CreateAviTarget(const TAnimationSettings& settings, TAnimationAction& action);
    bool CopyOptimizedFile(TAnimationAction& action);
    bool WriteAviFrame(const TRG& frame, const TAnimationSettings& settings);
    bool WritePicture(const TAnimationSettings& settings, TAnimationAction& action);
    void FinishPart(const TAnimationSettings& settings, TAnimationAction& action);

    QString targetBase_, workBase_, extension_;
    QString filmName_;     // the target's file name without folder and extension
    QString targetName_;   // the part being written
    QString writingName_;  // the file the writer has open
    QString scratchName_;  // with Optimize: the part's own work file
    std::unique_ptr<TAviFileWriter> writer_;
    TFilmFileSet files_;
};
