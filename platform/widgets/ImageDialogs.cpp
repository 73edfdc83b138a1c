/*
 * Extends Qt's file dialog with a pane that previews the selected file, and sets up a plain save
 * dialog. The constructor builds the pane and adds it to the dialog's own grid. Each change of the
 * selection goes to SelectionChanged, which finds the picture to show, reads it and fills the
 * labels. The first showing runs OnOpen, which rearranges the pane for the custom style, so
 * CustomStyle has to be set before that.
 */
#include "platform/widgets/ImageDialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TOpenImageDialog::TOpenImageDialog(QWidget* parent) : QFileDialog(parent)
{
    // The pane needs the dialog made of Qt widgets; a native dialog has no Qt layout to add it to.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    auto* pane = new QWidget(this);
    pane->setObjectName("PreviewPane");
    auto* box = new QVBoxLayout(pane);
    PreviewLabel = new QLabel(pane);
    PreviewLabel->setMinimumSize(160, 120);
    PreviewLabel->setAlignment(Qt::AlignCenter);
    FrameSelector = new QSpinBox(pane);
    ColorDepthLabel = new QLabel(pane);
    ResolutionLabel = new QLabel(pane);
    CompressionLabel = new QLabel(pane);
    FileSizeLabel = new QLabel(pane);
    SizeLabel = new QLabel(pane);
    PreviewCheck = new QCheckBox(pane);
    PreviewCheck->setChecked(true);
    PreviewButton1 = new QToolButton(pane);
    PreviewButton2 = new QToolButton(pane);
    for (QWidget* w : std::initializer_list<QWidget*>{PreviewLabel, FrameSelector, ColorDepthLabel, ResolutionLabel,
                                                      CompressionLabel, FileSizeLabel, SizeLabel, PreviewCheck,
                                                      PreviewButton1, PreviewButton2})
        box->addWidget(w);
    // A new column to the right of the present ones, as high as all rows together.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);

    connect(this, &QFileDialog::currentChanged, this, &TOpenImageDialog::SelectionChanged);
    connect(PreviewCheck, &QCheckBox::toggled, this, [this](bool on) {
        SizeLabel->setVisible(on);
        // Switching the preview on loads the last selected file again, since it may have been
        // selected while the preview was off.
        if (on)
            SelectionChanged(previewed_);
    });
}

void TOpenImageDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // A dialog that is hidden and shown again keeps its arrangement, as OnOpen runs from here just
    // once.
    if (!opened_) {
        opened_ = true;
        OnOpen();
    }
}

void TOpenImageDialog::OnOpen()
{
    if (!CustomStyle)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{FrameSelector, ColorDepthLabel, ResolutionLabel,
                                                      CompressionLabel, FileSizeLabel, PreviewButton1, PreviewButton2})
        w->hide();
    // The preview switch takes the place of the colour-depth label.
    if (QLayout* l = ColorDepthLabel->parentWidget()->layout()) {
        // The label is at 2 and the switch at 7 when the pane is new, so taking the switch out
        // does not shift the place found here.
        const int at = l->indexOf(ColorDepthLabel);
        if (auto* v = qobject_cast<QVBoxLayout*>(l); v && at >= 0) {
            v->removeWidget(PreviewCheck);
            v->insertWidget(at, PreviewCheck);
        }
    }
}

// previewed_ is the selected file and shown the one whose picture is read; they differ in map
// style. A folder, a missing file or an unreadable picture gives a null image, which clears both
// labels.
void TOpenImageDialog::SelectionChanged(const QString& fileName)
{
    previewed_ = fileName;
    QString shown = fileName;
    if (MapStyle && MapPictureLookup)
        shown = MapPictureLookup(fileName);
    QImage img;
    if (PreviewCheck->isChecked() && QFileInfo(shown).isFile())
        img = PreviewLoader ? PreviewLoader(shown) : QImageReader(shown).read();
    if (img.isNull()) {
        PreviewLabel->clear();
        SizeLabel->clear();
    } else {
        PreviewLabel->setPixmap(QPixmap::fromImage(
            img.scaled(PreviewLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // These are the measures of the picture itself: one of 800 by 600 reads "800 x 600"
        // however small the preview is.
        SizeLabel->setText(QString("%1 x %2").arg(img.width()).arg(img.height()));
    }
    lastShown_ = shown;
    SizeLabel->setVisible(PreviewCheck->isChecked());
}

TSaveImageDialog::TSaveImageDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
}
