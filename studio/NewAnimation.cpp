/*
 * Brings documents to the main window from the dialog, from a file or by converting the present
 * one. Each way creates a TAnimation for a kind, fills it and moves it into SetAnimation; while
 * the unique_ptr still holds it, an early return discards it. The kind numbers double as the
 * button group's ids, so the pressed button gives the kind straight to ShowDemo and
 * NewAnimationOfKind.
 */
#include "studio/NewAnimation.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/Help.h"
#include "core/app/ProgramPicture.h"
#include "core/settings/Folders.h"
#include "studio/Animation.h"
#include "studio/StudioFileChoices.h"
#include "studio/StudioForm.h"

namespace {

// The stills of the kinds, drawn for this product: a map with a path being
// drawn for the map kinds, a globe for the turning globe.
QPixmap DemoStill(int32_t kind)
{
    // The size equals the fixed size of Movie, so the still needs no scaling; the coordinates
    // below are pixels in it.
    QImage image(120, 90, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == AnimationKindGlobe) {
        p.fillRect(image.rect(), Qt::black);
        DrawProgramGlobe(p, QPointF(60, 45), 40);
        return QPixmap::fromImage(image);
    }
    p.fillRect(image.rect(), QColor(150, 196, 230));
    p.setPen(QPen(QColor(90, 130, 70), 1));
    p.setBrush(QColor(206, 222, 170));
    const QPointF land[] = {{8, 20}, {40, 8}, {84, 14}, {112, 36}, {104, 74}, {62, 84}, {20, 70}, {12, 44}};
    p.drawPolygon(land, 8);
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF path[] = {{24, 60}, {44, 46}, {66, 52}, {88, 30}};
    p.drawPolyline(path, 4);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPointF(88, 30), 3, 3);
    if (kind == AnimationKindMapFlash) {
        p.setPen(Qt::white);
        p.setFont(QFont("Liberation Sans", 9, QFont::Bold));
        // The rectangle ends at 116 of 120, which keeps the right-aligned text 4 pixels off the
        // edge.
        p.drawText(QRect(0, 2, 116, 14), Qt::AlignRight, "SWF");
    }
    return QPixmap::fromImage(image);
}

QToolButton* KindButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setMinimumSize(180, 26);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

TNewAnimationForm::TNewAnimationForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("NewAnimationForm");
    setWindowTitle("steNewAnimation");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    auto* kinds = new QVBoxLayout;
    VideoButton = KindButton(this, "VideoButton", "steAnimatedMapVideo");
    FlashButton = KindButton(this, "FlashButton", "steAnimatedMapFlash");
    GlobeButton = KindButton(this, "GlobeButton", "steRotatingGlobe");
    KindGroup = new QButtonGroup(this);
    KindGroup->setExclusive(true);
    KindGroup->addButton(VideoButton, AnimationKindMapVideo);
    KindGroup->addButton(FlashButton, AnimationKindMapFlash);
    KindGroup->addButton(GlobeButton, AnimationKindGlobe);
    // Checking a button in code does not emit idClicked, so this draws no still; NewAnimation
    // calls ShowDemo itself before showing the dialog.
    VideoButton->setChecked(true);
    kinds->addWidget(VideoButton);
    kinds->addWidget(FlashButton);
    kinds->addWidget(GlobeButton);
    kinds->addStretch(1);
    grid->addLayout(kinds, 0, 0);
    MoviePanel = new QFrame(this);
    MoviePanel->setObjectName("MoviePanel");
    MoviePanel->setFixedSize(124, 94);
    MoviePanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The selector limits the black background to the panel; without it the rule would pass to the
    // label inside.
    MoviePanel->setStyleSheet("#MoviePanel { background: black; }");
    Movie = new QLabel(MoviePanel);
    Movie->setObjectName("Movie");
    Movie->setFixedSize(120, 90);
    // (124 - 120) / 2 and (94 - 90) / 2 both give 2, the same border on all four sides.
    Movie->move((124 - 120) / 2, (94 - 90) / 2);
    grid->addWidget(MoviePanel, 0, 1, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    HelpButton = new QPushButton("ste&Help", this);
    HelpButton->setObjectName("HelpButton");
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    grid->addLayout(buttons, 1, 0, 1, 2);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(HelpContext); });
    connect(KindGroup, &QButtonGroup::idClicked, this, [this] { ShowDemo(); });
    setFixedSize(432, 184);
}

int32_t TNewAnimationForm::ChosenKind() const
{
    // checkedId is -1 when no button is pressed; map video stands in then.
    const int id = KindGroup->checkedId();
    return id < 0 ? AnimationKindMapVideo : id;
}

void TNewAnimationForm::ShowDemo() { Movie->setPixmap(DemoStill(ChosenKind())); }

std::unique_ptr<TAnimation> NewAnimationOfKind(int32_t kind, const std::string& mapFile, std::string& error)
{
    std::unique_ptr<TAnimation> doc = CreateAnimation(kind);
    if (!doc) {
        error = mapFile + ": unknown kind of animation";
        return nullptr;
    }
    // A map picture stands for its side document.
    QFileInfo info(QString::fromStdString(mapFile));
    std::string document = mapFile;
    // completeBaseName cuts only the last suffix: maps/North.v2.png becomes maps/North.v2.OLR. A
    // name ending in .olr, in upper or lower case, is used as given.
    if (info.suffix().compare("OLR", Qt::CaseInsensitive) != 0)
        document = (info.path() + "/" + info.completeBaseName() + ".OLR").toStdString();
    if (!NewAnimationFromMapDocument(*doc, document, FilmsFolder, true)) {
        // Copied out before the return destroys doc.
        error = doc->LastError;
        return nullptr;
    }
    // Chains the paths through the entries made just above, so it cannot move before that call.
    doc->List.SequencePaths(doc->Map.Objects);
    return doc;
}

bool TNewAnimationForm::NewAnimation(TOrmelindStudioForm& mainForm)
{
    ShowDemo();
    // False covers a cancelled dialog, a file choice without a result and a failed build alike; in
    // each case SetAnimation was not reached.
    if (exec() != QDialog::Accepted)
        return false;
    std::string mapFile;
    if (!mainForm.FileChoices->ChooseMapFile(mapFile))
        return false;
    std::string error;
    std::unique_ptr<TAnimation> doc = NewAnimationOfKind(ChosenKind(), mapFile, error);
    if (!doc)
        return false;
    mainForm.SetAnimation(std::move(doc));
    return true;
}

bool TNewAnimationForm::OpenAnimation(TOrmelindStudioForm& mainForm, const std::string& fileName,
                                      std::string& error)
{
    int32_t kind = 0;
    // isFile also turns away folders, and the short-circuit keeps ReadAnimationKind from being
    // called for them. The kind is needed first because it decides which object can load the file.
    if (!QFileInfo(QString::fromStdString(fileName)).isFile() || !ReadAnimationKind(fileName, kind)) {
        error = fileName + ": the file cannot be read";
        return false;
    }
    std::unique_ptr<TAnimation> doc = CreateAnimationForDocument(kind);
    if (!doc) {
        // An unknown kind is not taken for a map video: its content is unknown too.
        error = fileName + ": not an animation document of a known kind";
        return false;
    }
    // Loads into the new object, so a file that fails halfway spoils only that one.
    if (!doc->LoadFromFile(fileName)) {
        error = doc->LastError;
        return false;
    }
    mainForm.SetAnimation(std::move(doc));
    return true;
}

bool TNewAnimationForm::ConvertAnimation(TOrmelindStudioForm& mainForm)
{
    TAnimation* current = mainForm.Animation();
    if (!current)
        return false;
    int32_t kind = 0;
    // Only the two map kinds have a counterpart; a globe returns before the busy state begins, so
    // BeginBusy and EndBusy stay paired.
    if (current->Kind == AnimationKindMapVideo)
        kind = AnimationKindMapFlash;
    else if (current->Kind == AnimationKindMapFlash)
        kind = AnimationKindMapVideo;
    else
        return false;
    BeginBusy();
    std::unique_ptr<TAnimation> doc = CreateAnimation(kind);
    // Copies while the main window still holds the old document. SetAnimation may end that
    // document's life, so current is not used after it.
    doc->Assign(*current);
    mainForm.SetAnimation(std::move(doc));
    EndBusy();
    return true;
}
