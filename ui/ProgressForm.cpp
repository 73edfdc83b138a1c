/*
 * Builds a small progress window and shows it above its host window. The bar starts at 0 of 100
 * and is moved from outside, and a click on Cancel closes the window only when it is modal. Each
 * instance registers itself as a work window at the end of its construction.
 */
#include "ui/ProgressForm.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/WorkWindows.h"

TProgressForm::TProgressForm(const char* objectName, const char* caption, bool withCancel, bool staysOnTop,
                             QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | (staysOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget)),
      MainWindow(mainWindow)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setMinimumWidth(300);
    layout->addWidget(ProgressBar);
    if (withCancel) {
        CancelButton = new QPushButton("ste&Cancel", this);
        CancelButton->setObjectName("CancelButton");
        layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
        connect(CancelButton, &QPushButton::clicked, this, [this] {
            Cancelled = true;
            // done ends a modal run and hides the window. Otherwise it stays on screen, and the
            // running work has to look at Cancelled or the result.
            if (isModal())
                done(CancelResult);
            else
                setResult(CancelResult);
        });
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::RegisterWorkWindow(this);
}

void TProgressForm::ShowCentred()
{
    QWidget* host = MainWindow ? MainWindow->window() : QApplication::activeWindow();
    adjustSize();
    // The active window may be this very form, which cannot be its own owner.
    platform::ShowAboveOwner(this, host == this ? nullptr : host, true);
}
