#pragma once
// The film file of the film dialogs: AVI or a picture series, compression
// with its codec, the picture format, and the film's path (kept without its
// extension; the output adds it). Rows the output does not offer are hidden.
#include <QFrame>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TAVICodec;
class TAnimationSettings;
class TAnimationOutput;

class TSettingsFileFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSettingsFileFrame(QWidget* parent = nullptr);

    void Fill(TAnimationSettings& settings, const TAnimationOutput& output);
    void Store(TAnimationSettings& settings);
    bool IsAVI() const;
    bool IsPictures() const { return !IsAVI(); }
    bool IsCompressed() const;
    void UpdateVisibility();
    // Lets the user choose the codec for the film size; true when one was chosen.
    bool ChooseCodec();

    void CompressedBoxClick();
    void CodecEditButtonClick();
    void PathEditButtonClick();

    QLabel* FormatLabel;
    QComboBox* FormatBox;
    QLabel* CompressedLabel;
    QCheckBox* CompressedBox;
    QLabel* CodecLabel;
    QLineEdit* CodecEdit;
    QToolButton* CodecButton;
    QLabel* PictureFormatLabel;
    QComboBox* PictureFormatBox;
    QLabel* PathLabel;
    QLineEdit* PathEdit;
    QToolButton* PathButton;

    // The folder the path dialog opens in; Store sets it to the film's folder.
    std::string FilmsFolder;
    // The codec chooser: the codec to change, the film's width and height and
    // its AVI rate in thousandths of frames per second. Without one no codec
    // can be chosen.
    std::function<bool(TAVICodec& codec, int32_t width, int32_t height, int32_t aviRateMilli)> CodecChooser;
    // The save dialog (title, folder, file name, filter); an empty answer is a cancel.
    std::function<std::string(const std::string& title, const std::string& folder, const std::string& name,
                              const std::string& filter)>
        FileNameChooser;

signals:
    // The file format was chosen: the film dialog re-applies its option rules.
    void FileFormatChanged();

private:
    TAnimationSettings* settings_ = nullptr;
    const TAnimationOutput* output_ = nullptr;
};
