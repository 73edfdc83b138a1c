/*
 * Finds out which AVI encoders work for a given film size and rate by letting each write a short
 * test file and reading it back, then offers those that passed and puts the user's pick into the
 * film's codec. UseAviCodecChooser hooks this into the settings frame, whose request goes through
 * ChooseAVICodec to OfferedAviCodecs. That function probes once per width, height and rate and
 * keeps the answer in the process. The probes run on worker threads, but the cache and the
 * progress dialog have no lock and belong to the GUI thread.
 */
#include "studio/CodecChooser.h"

#include "ui/LocalizeForm.h"

#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <future>
#include <map>
#include <thread>
#include <tuple>

#include "core/services/Messages.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/AviCodecTags.h"
#include "platform/AviFileWriter.h"
#include "studio/FilmDialogLayout.h"
#include "studio/SettingsFile.h"

namespace {
constexpr uint32_t ProbeFrames = 3;

// A few frames of the film's size through the encoder into the probe file.
bool EncoderWrites(const TAviEncoderInfo& encoder, int32_t width, int32_t height, int32_t rateMilli,
                   const std::string& file)
{
    bool ok = false;
    // Runs on a worker thread, where an escaping exception would resurface in get() and end the
    // whole probe. Here it merely marks this one encoder as unusable.
    try {
        TAviStreamSpec spec;
        spec.Width = width;
        spec.Height = height;
        spec.RateMilli = rateMilli;
        spec.Compressed = true;
        spec.Encoder = encoder.Name;
        spec.Handler = encoder.Handler;
        std::unique_ptr<TAviFileWriter> writer = CreateAviFileWriter(file, spec);
        // A few frames that differ, as a film's do.
        std::vector<uint32_t> frame(size_t(width) * size_t(height));
        ok = true;
        for (uint32_t i = 0; i < ProbeFrames && ok; ++i) {
            // Gives the flat pictures 0x304050, 0x405060 and 0x506070, at four bytes per pixel.
            std::fill(frame.begin(), frame.end(), 0x304050 + 0x101010 * i);
            ok = writer->WriteFrame(reinterpret_cast<const uint8_t*>(frame.data()), int64_t(width) * 4);
        }
        // Close stands first so that it is called even after a failed frame.
        ok = writer->Close() && ok;
        // A film its own decoder cannot read back whole is no film.
        writer.reset();
        // The writer is destroyed beforehand so that the count is taken on the finished file; a
        // number of frames other than 3 rejects the encoder.
        ok = ok && DecodedVideoFrames(file) == int64_t(ProbeFrames);
    } catch (const std::exception&) {
        ok = false;
    }
    // Placed after the handler so that a failed probe leaves no file behind either.
    QFile::remove(QString::fromStdString(file));
    return ok;
}
} // namespace

TAVICodec UncompressedAviCodec()
{
    TAVICodec codec;
    // This name is a translation key, which SetChoices translates for display; the codecs found by
    // probing carry their encoder's own text.
    codec.Name = "steUncompressed";
    codec.Options.fccType = MakeFourCC('v', 'i', 'd', 's');
    codec.Options.fccHandler = MakeFourCC('D', 'I', 'B', ' ');
    return codec;
}

std::vector<TAVICodec> ProbeAviCodecs(int32_t width, int32_t height, int32_t rateMilli, const QString& probeBase,
                                      const QString& extension, const TCodecProbeProgress& progress)
{
    // The uncompressed entry goes in first and without a probe, so there is something to choose
    // even for an unusable size or when no encoder passes.
    std::vector<TAVICodec> choices{UncompressedAviCodec()};
    if (width <= 0 || height <= 0 || rateMilli <= 0)
        return choices;
    const TQuietCodecLog quiet;
    const std::vector<TAviEncoderInfo> encoders = AviVideoEncoders();
    std::vector<char> writes(encoders.size(), 0);
    // A few probes at a time, each into a file of its own.
    const size_t lanes = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // With 4 lanes and 10 encoders the batches are 0-3, 4-7 and 8-9, and progress reports 4, 8 and
    // 10. An unknown processor count comes back as 0 and gives one lane.
    for (size_t first = 0; first < encoders.size(); first += lanes) {
        std::vector<std::future<bool>> running;
        const size_t last = std::min(encoders.size(), first + lanes);
        for (size_t i = first; i < last; ++i) {
            const std::string file = (probeBase + "-" + QString::number(i) + extension).toStdString();
            // The encoder is passed by reference, which holds because futures from std::async wait
            // for their thread when destroyed, and they go before the encoder list does. The file
            // name is copied.
            running.push_back(std::async(std::launch::async, EncoderWrites, std::cref(encoders[i]), width, height,
                                         rateMilli, file));
        }
        // Collecting by index keeps the offer in the encoders' order, whichever probe finishes
        // first. A batch lasts as long as its slowest probe.
        for (size_t i = first; i < last; ++i)
            writes[i] = running[i - first].get();
        if (progress)
            progress(int(last), int(encoders.size()));
    }
    for (size_t i = 0; i < encoders.size(); ++i) {
        if (!writes[i])
            continue;
        TAVICodec codec;
        codec.SetEncoder(encoders[i].Name);
        // The encoder name in brackets tells apart encoders that share a description.
        codec.Name = encoders[i].Description.empty() ? encoders[i].Name
                                                     : encoders[i].Description + " (" + encoders[i].Name + ")";
        choices.push_back(codec);
    }
    return choices;
}

TCodecChooserForm::TCodecChooserForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("CodecChooserForm");
    setWindowTitle("steChooseCodec");
    auto* layout = new QVBoxLayout(this);
    CodecList = new QListWidget(this);
    CodecList->setObjectName("CodecList");
    layout->addWidget(CodecList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = AddDialogButton(this, buttons, "ste&OK", "OkButton");
    OkButton->setDefault(true);
    CancelButton = AddDialogButton(this, buttons, "ste&Cancel", "CancelButton");
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        // OK can be pressed with no row selected, so it is checked here; a double click already
        // has its item.
        if (Chosen() >= 0)
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(CodecList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Made anew for every choice, so it is localised here rather than at start-up.
    LocalizeForm(this);
}

void TCodecChooserForm::SetChoices(const std::vector<TAVICodec>& choices, const TAVICodec& current)
{
    CodecList->clear();
    int selected = 0;
    for (size_t i = 0; i < choices.size(); ++i) {
        const TAVICodec& c = choices[i];
        CodecList->addItem(QString::fromStdString(Translate(c.Name)));
        // Different encoders can share a handler code, so the encoder name must match too.
        // Uncompressed entries are compared by their handler alone.
        const bool same = c.IsUncompressedHandler() ? current.IsUncompressedHandler()
                                                    : c.Options.fccHandler == current.Options.fccHandler &&
                                                          c.EncoderName() == current.EncoderName();
        // A codec whose handler is 0 matches nothing, and the first entry stays selected.
        if (same && current.Options.fccHandler != 0)
            selected = int(i);
    }
    CodecList->setCurrentRow(choices.empty() ? -1 : selected);
    // Wide enough for the longest entry: the encoders differ at their ends.
    const int text = CodecList->sizeHintForColumn(0);
    // Adds the frame, room for a scroll bar and a little air: a text of 300 with a frame of 1 and
    // a bar of 15 gives 300 + 2 + 15 + 8 = 325.
    const int chrome = 2 * CodecList->frameWidth() + CodecList->verticalScrollBar()->sizeHint().width() + 8;
    CodecList->setMinimumWidth(std::min(text + chrome, 900));
}

int TCodecChooserForm::Chosen() const { return CodecList->currentRow(); }

namespace {
using TProbeKey = std::tuple<int32_t, int32_t, int32_t>;
std::map<TProbeKey, std::vector<TAVICodec>>& ProbeAnswers()
{
    static std::map<TProbeKey, std::vector<TAVICodec>> answers;
    return answers;
}
} // namespace

TCodecProber& AviCodecProber()
{
    // Returned by reference, so another prober can be assigned. It is consulted only for sizes
    // without a stored answer, so a swap shows everywhere only after ForgetOfferedAviCodecs.
    static TCodecProber prober = ProbeAviCodecs;
    return prober;
}

void ForgetOfferedAviCodecs() { ProbeAnswers().clear(); }

const std::vector<TAVICodec>& OfferedAviCodecs(QWidget* parent, int32_t width, int32_t height, int32_t rateMilli,
                                               const QString& probeBase, const QString& extension)
{
    // The probe path and extension are not part of the key, so a stored answer also serves calls
    // that name other files. The returned reference stays valid while further sizes are added, but
    // not after ForgetOfferedAviCodecs.
    const TProbeKey key{width, height, rateMilli};
    auto found = ProbeAnswers().find(key);
    if (found != ProbeAnswers().end())
        return found->second;
    // Probing takes seconds: the user sees how far it is, and cannot start
    // anything else meanwhile.
    QProgressDialog progress(QString::fromStdString(Translate("steProbingCodecs")), QString(), 0, 0, parent);
    progress.setObjectName("CodecProbeProgress");
    progress.setWindowTitle(QString::fromStdString(Translate("steCodec_dp")).remove(':'));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // Otherwise the dialog would close itself once the last batch brings the value to its maximum.
    progress.setAutoClose(false);
    progress.setValue(0);
    progress.show();
    QApplication::processEvents();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<TAVICodec> choices =
        AviCodecProber()(width, height, rateMilli, probeBase, extension, [&progress](int done, int total) {
            // The total is known only once probing has begun, so the maximum is set with each
            // report, ahead of the value it bounds.
            progress.setMaximum(total);
            progress.setValue(done);
            // The GUI thread is blocked while a batch runs, so the bar gets its chance to repaint
            // only here, between batches.
            QApplication::processEvents();
        });
    QGuiApplication::restoreOverrideCursor();
    progress.hide();
    return ProbeAnswers().emplace(key, std::move(choices)).first->second;
}

bool ChooseAVICodec(TAVICodec& codec, QWidget* parent, int32_t rateMilli, int32_t width, int32_t height,
                    const QString& probeBase, const QString& extension)
{
    // A copy, so the rows of the list still match their codecs if the stored answers are cleared
    // while the dialog is open.
    const std::vector<TAVICodec> choices = OfferedAviCodecs(parent, width, height, rateMilli, probeBase, extension);
    TCodecChooserForm form(parent);
    form.SetChoices(choices, codec);
    // Every way out without a valid row leaves the caller's codec untouched.
    if (form.exec() != QDialog::Accepted || form.Chosen() < 0 || form.Chosen() >= int(choices.size()))
        return false;
    const TAVICodec& chosen = choices[size_t(form.Chosen())];
    codec.SetOptions(chosen.Name, chosen.Options);
    return true;
}

void UseAviCodecChooser(TSettingsFileFrame& frame)
{
    frame.CodecChooser = [&frame](TAVICodec& codec, int32_t width, int32_t height, int32_t rateMilli) {
        std::string folder;
        // A failing temp folder is reported and counts as no choice, so the exception does not
        // reach the frame that called.
        try {
            folder = ProcessTempFolder();
        } catch (const std::exception& e) {
            ShowErrorMessage("steFilmActionErrorCreate", std::string("Temp.AVI (") + e.what() + ")");
            return false;
        }
        // The rate comes first here but last in the lambda's parameters; all three are int32_t, so
        // the compiler would not notice a mix-up. "Temp" is appended directly, so the folder must
        // end in a separator; the first probe file is then Temp-0.AVI.
        return ChooseAVICodec(codec, &frame, rateMilli, width, height, QString::fromStdString(folder) + "Temp", ".AVI");
    };
}
