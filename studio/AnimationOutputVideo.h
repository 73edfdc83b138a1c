#pragma once
// The video output: an AVI film or a numbered series of pictures.
//
// AVI films are split into parts of at most PartLimitBytes uncompressed frame
// bytes (whatever the codec): "Path.AVI", "Path-2.AVI", "Path-3.AVI", ...
// Every part is written under a temporary name beside its target and renamed
// into place when it is complete, so a cancelled or failed film never
// replaces a good file. With Optimize the parts are built in the work file
// "Path-Temp.AVI" and copied into place in large chunks.
//
// Picture series are "Path0001.EXT", "Path0002.EXT", ... in the picture type
// of the settings.
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "studio/AnimationOutput.h"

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

private:
    bool CreateAviTarget(const TAnimationSettings& settings, TAnimationAction& action);
    bool CopyOptimizedFile(TAnimationAction& action);
    bool WriteAviFrame(const TRG& frame, const TAnimationSettings& settings);
    bool WritePicture(const TAnimationSettings& settings, TAnimationAction& action);
    void FinishPart(const TAnimationSettings& settings, TAnimationAction& action);
    void DeleteRunFiles();

    QString targetBase_, workBase_, extension_;
    QString targetName_;   // the part being written
    QString writingName_;  // the file the writer has open
    std::unique_ptr<TAviFileWriter> writer_;
    std::vector<QString> written_;  // parts put in place by this run
};
