#include "studio/MakeFilmProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "studio/FilmTarget.h"

TMakeFilmProgressForm::TMakeFilmProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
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
    connect(CancelButton, &QPushButton::clicked, this, [this] { Cancelled = true; });
    resize(360, sizeHint().height());
}

bool TMakeFilmProgressForm::Run(const TFilmTarget& target)
{
    Cancelled = false;
    ProgressBar->setValue(0);
    TaskLabel->clear();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    show();
    const bool made = target.MakeFilm ? target.MakeFilm(*this) : false;
    QApplication::processEvents();
    hide();
    return made;
}

void TMakeFilmProgressForm::ShowTask(const std::string& text)
{
    TaskLabel->setText(QString::fromStdString(TaskText + " " + text));
}

void TMakeFilmProgressForm::ShowProgress(int percent, const std::string& text)
{
    ProgressBar->setValue(percent);
    ShowTask(text);
}

void TMakeFilmProgressForm::ProcessMessages() { QApplication::processEvents(); }
