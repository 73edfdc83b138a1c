#pragma once
// Choosing the codec of an AVI film. The codecs offered are those this
// program can write a film of that size and rate with: the uncompressed
// choice, and every installed encoder that opened and took a frame of that
// size in a probe file (an encoder that refuses an odd width, or a rate, is
// not offered). Probe files lie in the folder of the probe base and are
// deleted again.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "studio/AVICodec.h"

class QListWidget;
class QPushButton;
class TSettingsFileFrame;

// The uncompressed choice: the name "steUncompressed" (shown translated),
// stream type "vids", handler "DIB ".
TAVICodec UncompressedAviCodec();

// The progress of a probe: encoders probed so far of the total.
using TCodecProbeProgress = std::function<void(int done, int total)>;

// The uncompressed choice first, then the encoders that wrote a probe frame of
// width x height at the rate (thousandths of frames per second), by encoder
// name; each named by its description and its encoder name, as several
// encoders share a description. The probes run side by side.
std::vector<TAVICodec> ProbeAviCodecs(int32_t width, int32_t height, int32_t rateMilli, const QString& probeBase,
                                      const QString& extension, const TCodecProbeProgress& progress = {});

// The choices for a film of the size and rate: probed on the first request of
// the run (with the progress shown over parent), the same answer afterwards.
const std::vector<TAVICodec>& OfferedAviCodecs(QWidget* parent, int32_t width, int32_t height, int32_t rateMilli,
                                               const QString& probeBase, const QString& extension);
// What OfferedAviCodecs probes with (ProbeAviCodecs; tests count the probes),
// and forgetting the answers of the run.
using TCodecProber = std::function<std::vector<TAVICodec>(int32_t width, int32_t height, int32_t rateMilli,
                                                          const QString& probeBase, const QString& extension,
                                                          const TCodecProbeProgress& progress)>;
TCodecProber& AviCodecProber();
void ForgetOfferedAviCodecs();

// The list of codecs with OK and Cancel.
class TCodecChooserForm : public QDialog {
    Q_OBJECT
public:
    explicit TCodecChooserForm(QWidget* parent = nullptr);
    // The choices, the one equal to current (same handler and encoder) selected.
    void SetChoices(const std::vector<TAVICodec>& choices, const TAVICodec& current);
    // The selected choice; -1 none.
    int Chosen() const;

    QListWidget* CodecList;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

// Takes the offered codecs for the film, shows the chooser and on OK puts the chosen
// codec (name and options) into codec; false on Cancel, codec unchanged.
bool ChooseAVICodec(TAVICodec& codec, QWidget* parent, int32_t rateMilli, int32_t width, int32_t height,
                    const QString& probeBase, const QString& extension);

// The film dialogs' codec chooser: ChooseAVICodec with probe files
// "Temp*.AVI" in the process's temporary folder.
void UseAviCodecChooser(TSettingsFileFrame& frame);
