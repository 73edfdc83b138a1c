#pragma once
// Where a film goes: the output of an animation document. It offers the frame
// sizes and rates of the film dialogs and writes the frames the film loop
// renders into the action's render view. The video output writes AVI or a
// picture series; the Flash output a SWF movie with its HTML page.
#include <QStringList>

#include <string>

#include "studio/VideoFormats.h"

class TAnimationAction;
class TAnimationSettings;

class TAnimationOutput {
public:
    virtual ~TAnimationOutput() = default;

    virtual double DefaultFrameRate() const = 0;
    virtual std::string GetFileFilter(int32_t fileFormat, int32_t pictureType) const = 0;
    virtual std::string GetFileExtension(int32_t fileFormat, int32_t pictureType) const = 0;
    virtual std::string GetFrameNumberText(int32_t fileFormat) const { (void)fileFormat; return {}; }
    virtual bool HasFileFormatChoice() const = 0;
    virtual bool CanCompress() const = 0;
    virtual bool CanWritePictures() const = 0;
    virtual bool HasVideoOptions() const = 0;
    virtual std::string GetConvertCaption() const = 0;
    virtual bool AskConvert() const = 0;

    // The film loop calls these in order: Prepare, Open, WriteFrame for every
    // frame while it answers true, Finish after a successful Open, and Cleanup
    // always. Failures are reported to the user at once and set the action's
    // CreateError or WriteError.
    virtual void Prepare(const TAnimationSettings& settings, TAnimationAction& action) = 0;
    virtual bool Open(const TAnimationSettings& settings, TAnimationAction& action) = 0;
    virtual bool WriteFrame(const TAnimationSettings& settings, TAnimationAction& action) = 0;
    virtual void Finish(const TAnimationSettings& settings, TAnimationAction& action) = 0;
    virtual void Cleanup(const TAnimationSettings& settings, TAnimationAction& action) = 0;

    void ListFormats(QStringList& list) const { Formats.ListFormats(list); }
    void ListFrameRates(QStringList& list) const { Formats.ListFrameRates(list); }
    int32_t FindFormat(int32_t width, int32_t height, bool adopt, double& rate) const
    {
        return Formats.FindFormat(width, height, adopt, rate);
    }
    int32_t FindFrameRate(double rate) const { return Formats.FindFrameRate(rate); }
    void GetFormat(int32_t index, int32_t& width, int32_t& height, double& rate) const
    {
        Formats.GetFormat(index, width, height, rate);
    }
    double GetFrameRate(int32_t index) const { return Formats.GetFrameRate(index); }

    TVideoFormats Formats;
};
