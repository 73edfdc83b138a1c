/*
 * Edits the film file part of the animation settings and shows the rows that suit the chosen
 * format and the output's abilities. Fill must come first: it copies the settings into the widgets
 * and keeps pointers to both objects, which must stay alive while the frame uses them. Most
 * choices stay in the widgets until Store writes them back, but the codec is changed directly in
 * the settings given to Fill. The codec and file name dialogs are reached through replaceable
 * function members.
 */
#include "studio/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

#include "core/settings/Localization.h"
#include "studio/AnimationSettings.h"
#include "studio/AnimationOutput.h"
#include "studio/FileDialogs.h"

namespace {

// Builds a text field with a "..." button in one box and hands both back through the references.
// The caller places the returned box in its grid. The field is read-only, so its text changes
// through the code behind the button or through Fill.
QWidget* EditWithButton(QWidget* parent, QLineEdit*& edit, QToolButton*& button, const char* name)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    button = new QToolButton(box);
    button->setObjectName(QString(name) + "Button");
    button->setText("...");
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}

// The path without the extension of its file name.
std::string WithoutExtension(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (info.suffix().isEmpty())
        return path;
    // The string holds UTF-8, so the suffix is measured in bytes, not characters, and 1 more goes
    // for the dot. "a.b.avi" becomes "a.b"; a name ending in a bare dot has an empty suffix and
    // stays as it is.
    return path.substr(0, path.size() - size_t(info.suffix().toUtf8().size()) - 1);
}

} // namespace

TSettingsFileFrame::TSettingsFileFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("FileFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    FormatLabel = new QLabel("steFormat_dp", this);
    FormatBox = new QComboBox(this);
    FormatBox->setObjectName("FormatBox");
    FormatBox->addItems({"steAVI-File", "steSinglePics"});
    CompressedLabel = new QLabel("steCompressed_dp", this);
    CompressedBox = new QCheckBox(this);
    CompressedBox->setObjectName("CompressedBox");
    CodecLabel = new QLabel("steCodec_dp", this);
    QWidget* codec = EditWithButton(this, CodecEdit, CodecButton, "CodecEdit");
    PictureFormatLabel = new QLabel("stePictureFormat_dp", this);
    PictureFormatBox = new QComboBox(this);
    PictureFormatBox->setObjectName("PictureFormatBox");
    PictureFormatBox->addItems({"steTIFF", "steTIFFLZW", "steBMP", "steJPG", "stePNG"});
    PathLabel = new QLabel("stePath_dp", this);
    QWidget* path = EditWithButton(this, PathEdit, PathButton, "PathEdit");
    PathEdit->setMinimumWidth(260);
    grid->addWidget(FormatLabel, 0, 0);
    grid->addWidget(FormatBox, 0, 1);
    grid->addWidget(CompressedLabel, 1, 0);
    grid->addWidget(CompressedBox, 1, 1);
    grid->addWidget(CodecLabel, 2, 0);
    grid->addWidget(codec, 2, 1);
    grid->addWidget(PictureFormatLabel, 3, 0);
    grid->addWidget(PictureFormatBox, 3, 1);
    grid->addWidget(PathLabel, 4, 0);
    grid->addWidget(path, 4, 1);
    grid->setColumnStretch(1, 1);
    // The codec edit's row follows the box; its parent widget is what hides.
    CodecEdit->parentWidget()->setObjectName("CodecRow");

    // activated and clicked report user actions only. Fill and the code below can therefore set
    // the boxes without emitting FileFormatChanged or opening the codec chooser.
    connect(FormatBox, &QComboBox::activated, this, [this] {
        UpdateVisibility();
        emit FileFormatChanged();
    });
    connect(PictureFormatBox, &QComboBox::activated, this, [this] { UpdateVisibility(); });
    connect(CompressedBox, &QCheckBox::clicked, this, [this] { CompressedBoxClick(); });
    connect(CodecButton, &QToolButton::clicked, this, [this] { CodecEditButtonClick(); });
    connect(PathButton, &QToolButton::clicked, this, [this] { PathEditButtonClick(); });
    // The studio's own save dialog: the filter text converted to Qt's form, its
    // patterns matching either letter case.
    FileNameChooser = [this](const std::string& title, const std::string& folder, const std::string& name,
                             const std::string& filter) {
        TFileDialogRequest request;
        request.Title = title;
        request.Folder = folder;
        request.FileName = name;
        request.Filter = filter;
        // window() is asked at the time of the call, so the dialog belongs to the top-level window
        // the frame sits in by then.
        return TQtFileDialogs(window()).ChooseSaveFile(request);
    };
}

void TSettingsFileFrame::Fill(TAnimationSettings& settings, const TAnimationOutput& output)
{
    settings_ = &settings;
    output_ = &output;
    FormatBox->setCurrentIndex(settings.FileFormat == FileFormatPictures ? 1 : 0);
    CodecEdit->setText(QString::fromStdString(Translate(settings.Codec.GetName())));
    CompressedBox->setChecked(settings.Compressed);
    // The index serves directly as PictureType, here and in Store, so the entries of the box must
    // keep the order of the constants. Values out of range move to the nearest end, such as -1 to
    // 0.
    PictureFormatBox->setCurrentIndex(std::clamp<int32_t>(settings.PictureType, 0, PictureTypePng));
    PathEdit->setText(QString::fromStdString(settings.Path));
    FormatLabel->setVisible(output.HasFileFormatChoice());
    FormatBox->setVisible(output.HasFileFormatChoice());
    // Comes last because it reads output_ and the states of the boxes set above.
    UpdateVisibility();
}

// The codec is missing here because ChooseCodec has already changed it in the object given to
// Fill. Passing a different settings object stores everything but the codec.
void TSettingsFileFrame::Store(TAnimationSettings& settings)
{
    settings.FileFormat = FormatBox->currentIndex() == 1 ? FileFormatPictures : FileFormatAvi;
    settings.Compressed = CompressedBox->isChecked();
    settings.PictureType = PictureFormatBox->currentIndex();
    settings.Path = PathEdit->text().toStdString();
    // "/films/a" gives "/films" and a bare "a" gives ".". An empty path leaves FilmsFolder alone,
    // so the next dialog still opens in the last folder.
    const QString folder = QFileInfo(PathEdit->text()).path();
    if (!PathEdit->text().isEmpty())
        FilmsFolder = folder.toStdString();
}

bool TSettingsFileFrame::IsAVI() const { return FormatBox->currentIndex() == 0; }

bool TSettingsFileFrame::IsCompressed() const { return CompressedBox->isChecked(); }

void TSettingsFileFrame::UpdateVisibility()
{
    if (!output_)
        return;
    // The rows depend on each other: the compression box needs an AVI and an output that can
    // compress, and the codec row also needs the box ticked. An AVI without compression thus shows
    // the box but no codec. Hiding the parent of CodecEdit takes its button along.
    const bool compress = output_->CanCompress() && IsAVI();
    const bool pictures = output_->CanWritePictures() && IsPictures();
    CompressedLabel->setVisible(compress);
    CompressedBox->setVisible(compress);
    CodecLabel->setVisible(compress && IsCompressed());
    CodecEdit->parentWidget()->setVisible(compress && IsCompressed());
    PictureFormatLabel->setVisible(pictures);
    PictureFormatBox->setVisible(pictures);
}

bool TSettingsFileFrame::ChooseCodec()
{
    // Returns false before Fill or without a chooser, which CompressedBoxClick treats like a
    // cancel.
    if (!settings_ || !CodecChooser)
        return false;
    const bool chosen =
        CodecChooser(settings_->Codec, settings_->Width, settings_->Height, settings_->AviRateMilli());
    // The chooser works on the codec in place, so the name is read again whatever it answered.
    CodecEdit->setText(QString::fromStdString(Translate(settings_->Codec.GetName())));
    return chosen;
}

void TSettingsFileFrame::CompressedBoxClick()
{
    // The chooser opens just when the box was ticked and no codec name is shown; a cancel takes
    // the tick back, so compression isn't switched on without a codec. A codec named earlier is
    // kept without asking.
    if (CompressedBox->isChecked() && CodecEdit->text().isEmpty() && !ChooseCodec())
        CompressedBox->setChecked(false);
    UpdateVisibility();
}

// The answer is ignored: a cancel here leaves the compression tick as it was.
void TSettingsFileFrame::CodecEditButtonClick() { ChooseCodec(); }

void TSettingsFileFrame::PathEditButtonClick()
{
    if (!FileNameChooser)
        return;
    std::string filter;
    // Before Fill there is no output to ask, and the dialog gets an empty filter.
    if (output_)
        filter = output_->GetFileFilter(IsAVI() ? FileFormatAvi : FileFormatPictures, PictureFormatBox->currentIndex());
    const std::string chosen =
        FileNameChooser(Translate("steChooseFilename"), FilmsFolder, PathEdit->text().toStdString(), filter);
    // A cancel keeps the old path. A chosen "clip.avi" is shown and later stored as "clip".
    if (!chosen.empty())
        PathEdit->setText(QString::fromStdString(WithoutExtension(chosen)));
}
