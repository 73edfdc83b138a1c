#include "editor/SplashScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

#include "editor/ProgramPictures.h"

namespace {
std::unique_ptr<TSplashScreenForm> splash;
}

TSplashScreenForm::TSplashScreenForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("SplashScreenForm");
    setWindowTitle("Ormelind");
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    image_ = new QLabel(panel);
    image_->setObjectName("Image");
    image_->setPixmap(QPixmap::fromImage(SplashPicture()));
    image_->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(image_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(panel);
    setFixedSize(404, 204);
}

void ShowSplashScreen(QWidget* owner)
{
    splash = std::make_unique<TSplashScreenForm>(owner);
    if (const QScreen* s = splash->screen())
        splash->move(s->geometry().center() - splash->rect().center());
    splash->show();
    // The start-up work that follows keeps the event loop from running: until the
    // window system has mapped the window and it is painted, it would stay an empty
    // (black) box. Wait for that, a second at most, then paint it at once.
    QElapsedTimer waited;
    waited.start();
    while (!(splash->windowHandle() && splash->windowHandle()->isExposed()) && waited.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CloseSplashScreen() { splash.reset(); }

TSplashScreenForm* SplashScreen() { return splash.get(); }
