#include "studio/MakeFilmProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/ProgressWindow.h"
#include "studio/AnimationAction.h"
#include "studio/FilmTarget.h"
#include "platform/widgets/WorkWindows.h"

TMakeFilmProgressForm::TMakeFilmProgressForm(QWidget* owner)
    // Kept above its owner as its transient window, not above every window: a
    // message shown while the film runs must not be hidden under it.
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      owner_(owner)
{
    // A window of its own, so that Cancel stays usable whatever the film disables;
    // it goes with its owner.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    platform::RegisterWorkWindow(this);
    setObjectName("MakeFilmProgressForm");
    setWindowTitle("steMakeFilmProgress");
    auto* layout = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(true);
    TaskLabel = new QLabel(this);
    TaskLabel->setObjectName("TaskLabel");
    TaskLabel->setAlignment(Qt::AlignCenter);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    layout->addWidget(ProgressBar);
    layout->addWidget(TaskLabel);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (action_)
            action_->Cancelled = true;
    });
    resize(360, sizeHint().height());
}

bool TMakeFilmProgressForm::Run(const TFilmTarget& target)
{
    if (!target.Action || !target.MakeFilm)
        return false;
    action_ = target.Action;
    action_->Reset();
    action_->ShowProgress = [this](int percent, const std::string& text) { ShowProgress(percent, text); };
    action_->ProcessMessages = [] { QApplication::processEvents(); };
    ProgressBar->setValue(0);
    TaskLabel->clear();
    platform::ShowAboveOwner(this, owner_ ? owner_->window() : nullptr, true);
    repaint();
    // Map redraws during the film (a globe's every frame) report their steps
    // here, under the film's task.
    TKartenZeichnenInfoFenster* drawing = KartenZeichnenInfoFenster;
    TKartenZeichnenInfoFenster::TProgressListener before;
    if (drawing) {
        before = drawing->ProgressListener();
        drawing->SetProgressListener([this](const std::string& text, double) { ShowTask(text); });
    }
    // The run stops reporting here however the loop ends.
    struct TDetach {
        TMakeFilmProgressForm& form;
        TKartenZeichnenInfoFenster* drawing;
        TKartenZeichnenInfoFenster::TProgressListener before;
        ~TDetach()
        {
            if (drawing && drawing == KartenZeichnenInfoFenster)
                drawing->SetProgressListener(std::move(before));
            form.action_->ShowProgress = nullptr;
            form.action_->ProcessMessages = nullptr;
            form.action_ = nullptr;
            form.hide();
        }
    } detach{*this, drawing, std::move(before)};
    const bool made = target.MakeFilm();
    QApplication::processEvents();
    return made;
}

void TMakeFilmProgressForm::ShowTask(const std::string& text)
{
    const std::string task = action_ ? action_->TaskText : std::string();
    TaskLabel->setText(QString::fromStdString(task.empty() ? text : task + " " + text));
}

void TMakeFilmProgressForm::ShowProgress(int percent, const std::string& text)
{
    ProgressBar->setValue(percent);
    TaskLabel->setText(QString::fromStdString(text));
}
