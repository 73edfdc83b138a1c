/*
 * Builds a map film as one in-memory Flash movie and writes it with its HTML page at the end. A
 * run goes Prepare, Open, one WriteFrame per film frame, Finish, Cleanup. Prepare makes the maker
 * and lends it to the action, Open puts in the map picture and the list's objects, WriteFrame
 * advances the movie by a frame, and Finish turns the result into files. A null maker_ marks a run
 * that did not get going, and Open and Finish both return early on it. Errors go to the action as
 * a message plus CreateError.
 */
#include "studio/AnimationOutputFlash.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <exception>

#include "core/services/Messages.h"
#include "core/graphics/GraphicsFlash.h"
#include "core/settings/Localization.h"
#include "flash/FlashMaker.h"
#include "studio/AnimationAction.h"
#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "studio/FilmFileSet.h"
#include "studio/MapService.h"

namespace {
// %g drops trailing zeros, so 50.0 reads "50" and 23.976 stays "23.976" in the message, where
// std::to_string would give "50.000000".
std::string RateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", rate);
    return text;
}
} // namespace

TAnimationOutputFlash::TAnimationOutputFlash(TMap& map, TAnimationList& list) : map_(map), list_(list)
{
    for (auto [w, h] : {std::pair{160, 120}, {200, 150}, {320, 240}, {400, 300}, {640, 480}, {800, 600}})
        Formats.AddSize(w, h);
    for (double rate : {12.0, 15.0, 20.0, 24.0, 25.0, 30.0, 50.0, 60.0})
        Formats.AddRate(rate);
}

// Defined here and not in the header, because unique_ptr needs the full types of the maker and the
// map object to delete them, and the header only declares them.
TAnimationOutputFlash::~TAnimationOutputFlash() = default;

std::string TAnimationOutputFlash::GetFileFilter(int32_t, int32_t) const { return Translate("steFileFilterFlash"); }

std::string TAnimationOutputFlash::GetConvertCaption() const { return Translate("ste&ConvertToVideo"); }

bool TAnimationOutputFlash::AskConvert() const
{
    return AskQuestion("steAskForConvertToVideo", TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

// Example: a 50 fps film previewed with divisor 5 gives a 10 fps movie, so a fifth of the frames
// fills the same time. The divisor is at least 1.
double TAnimationOutputFlash::MovieFrameRate(const TAnimationSettings& settings)
{
    return settings.Duration.FrameRate / settings.PreviewDivisor();
}

void TAnimationOutputFlash::Prepare(const TAnimationSettings& settings, TAnimationAction& action)
{
    // The maker goes before the map object, since its MapObj points there. Starting from null also
    // means that a refusal below leaves maker_ empty, which is how Open knows not to go on.
    maker_.reset();
    mapObject_.reset();
    action.FlashMaker = nullptr;
    const std::string movie = settings.Path + ".SWF";
    const double rate = MovieFrameRate(settings);
    // The finite test is needed beside the range test because NaN compares false with everything
    // and would pass both comparisons.
    if (!std::isfinite(rate) || rate <= 0 || rate > MaxFrameRate) {
        action.ReportError("steFlashFrameRateRefused", RateText(rate));
        action.CreateError = true;
        return;
    }
    // The count is that of the frames really written, so a preview can bring a film under the
    // limit: 100000 total frames are refused, but with divisor 2 they are 50000 and pass.
    if (settings.FramesToWrite() > MaxFrames) {
        action.ReportError("steFlashTooManyFrames", std::to_string(settings.FramesToWrite()));
        action.CreateError = true;
        return;
    }
    try {
        maker_ = std::make_unique<TFlashMaker>(settings.Width, settings.Height, float(rate));
    } catch (const std::exception& e) {
        action.ReportError("steFilmActionErrorCreate", movie + " (" + e.what() + ")");
        action.CreateError = true;
        return;
    }
    // maker_ and action hold plain pointers to objects owned here, so both must be let go before
    // mapObject_ and maker_ are released, as Cleanup does.
    mapObject_ = std::make_unique<TFlashObj>();
    maker_->MapObj = mapObject_.get();
    action.FlashMaker = maker_.get();
    list_.CreateFlashObjects();
}

bool TAnimationOutputFlash::Open(const TAnimationSettings& settings, TAnimationAction& action)
{
    if (!maker_ || action.HasFailed())
        return false;
    const std::string movie = settings.Path + ".SWF";
    try {
        // Thrown inside the try so that an undrawn map is reported through the same catch as a
        // failure of the image calls.
        if (map_.Raster.IsEmpty())
            throw std::runtime_error("the map is not drawn");
        const TMapSettingsRec& s = map_.Setting.Rec;
        const bool transparent = s.BackgroundTransparent != 0;
        const TRGBRec& c = s.BackgroundColor;
        // The colour is packed with red in the lowest byte: R 255, G 128, B 0 gives 0x0080FF. Each
        // channel is widened to unsigned first so that the shifts work on 32 bits.
        maker_->SetBackground(int32_t(uint32_t(c.R) | uint32_t(c.G) << 8 | uint32_t(c.B) << 16), transparent);
        // FlashJpeg is tested first and so wins over transparency: the alpha picture is used only
        // for a transparent background without JPEG.
        if (settings.FlashJpeg)
            AddJpegRasterImage(*maker_, *mapObject_, map_.Raster);
        else if (transparent)
            AddAlphaRasterImage(*maker_, *mapObject_, map_.Raster);
        else
            AddIEBitmapImage(*maker_, *mapObject_, map_.Raster);
        list_.AddFlashObjects(*maker_, map_.Objects);
        return true;
    } catch (const std::exception& e) {
        action.ReportError("steFilmActionErrorCreate", movie + " (" + e.what() + ")");
        action.CreateError = true;
        return false;
    }
}

bool TAnimationOutputFlash::WriteFrame(const TAnimationSettings&, TAnimationAction&)
{
    // Nothing is written to disk here; the movie in memory grows by one frame for each call, so
    // the calls must match the frames of the film one to one.
    maker_->ShowFrames(1);
    return true;
}

void TAnimationOutputFlash::Finish(const TAnimationSettings& settings, TAnimationAction& action)
{
    if (!maker_ || action.Cancelled || action.HasFailed())
        return;
    action.ReportProgress(0, Translate("steCreateFile_ppp"));
    // Asked again because the progress report just above may be where a cancel arrives; from here
    // on files are staged.
    if (action.Cancelled)
        return;
    const QString movie = QString::fromStdString(settings.Path + ".SWF");
    const QString page = QString::fromStdString(settings.Path + ".HTML");
    // Every failure below names the file it concerns and sets CreateError; the lambda returns
    // nothing, so "return fail(...)" both reports and leaves.
    auto fail = [&](const QString& file, const std::string& reason) {
        action.ReportError("steFilmActionErrorCreate", file.toStdString() + " (" + reason + ")");
        action.CreateError = true;
    };
    // The movie and its page are put in place together: a page never
    // describes another movie than the one beside it.
    TFilmFileSet files;
    std::string reason;
    if (!files.Begin(QFileInfo(movie).absolutePath(), QFileInfo(QString::fromStdString(settings.Path)).fileName(),
                     reason))
        return fail(movie, reason);
    // The page is staged first so that it goes into place last.
    if (files.Stage(page, reason).isEmpty())
        return fail(page, reason);
    QByteArray movieBytes;
    try {
        const std::vector<uint8_t> bytes = maker_->MovieFileBytes();
        // This constructor copies the bytes, which matters because the vector they come from ends
        // with the try block.
        movieBytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    } catch (const std::exception& e) {
        return fail(movie, e.what());
    }
    if (!files.WriteFile(movie, movieBytes, reason))
        return fail(movie, reason);
    if (!files.WriteFile(page, QByteArray::fromStdString(maker_->HtmlPageText(settings.Path, ".SWF")), reason))
        return fail(page, reason);
    files.CommitStep = CommitStep;
    QString failed;
    // No name filter is passed, unlike for a video film: a Flash film has two fixed file names and
    // so no surplus parts of an older film to look for.
    if (!files.Commit({}, failed, reason))
        fail(failed, reason);
}

void TAnimationOutputFlash::Cleanup(const TAnimationSettings&, TAnimationAction& action)
{
    // The list frees its Flash objects while the maker still exists, and the action's borrowed
    // pointer is cleared before the maker it points to is destroyed.
    list_.FreeFlashObjects();
    action.FlashMaker = nullptr;
    maker_.reset();
    mapObject_.reset();
}
