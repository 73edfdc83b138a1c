/*
 * Keeps one dialog behind a file-level pointer and dresses it either as the splash or as the about
 * box. ShowInfo creates the window if there is none, then sets height, button and frame anew, so
 * the same window can serve in both roles. HideSplash deletes it and resets the pointer, after
 * which the next ShowInfo builds a fresh one.
 */
#include "studio/ProgramInfo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "core/app/ProgramPicture.h"
#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "studio/StudioForm.h"

namespace {
TProgramInfoForm* infoWindow = nullptr;
} // namespace

TProgramInfoForm::TProgramInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ProgramInfoForm");
    setWindowTitle("Ormelind Studio");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedWidth(403);
    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // One pixel wider than the window's 403, so the right edge of the sunken box is cut off.
    // ShowInfo does the same to the bottom edge of the splash.
    Panel->setGeometry(0, 0, 404, 204);
    Image = new QLabel(Panel);
    Image->setObjectName("Image");
    Image->setGeometry(2, 2, 400, 200);
    Image->setPixmap(QPixmap::fromImage(
        ProgramPicture(StudioProductTitle, QString::fromStdString(Translate("steAnimatedMapsAndFilms")))));
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    // Centred by hand: (403 - 75) / 2 = 164.
    OKButton->setGeometry(164, 208, 75, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TProgramInfoForm* ProgramInfoForm() { return infoWindow; }

void CreateInfoWindow(const char* caption)
{
    infoWindow = new TProgramInfoForm(StudioMainForm());
    infoWindow->setWindowTitle(caption);
    LocalizeForm(infoWindow);
}

void FreeInfoWindow()
{
    delete infoWindow;
    infoWindow = nullptr;
}

void ShowSplash()
{
    CreateInfoWindow("Ormelind Studio");
    ShowInfo(false);
}

void HideSplash() { FreeInfoWindow(); }

void ShowInfo(bool asAboutBox)
{
    if (asAboutBox) {
        if (!infoWindow)
            CreateInfoWindow("steInfoAboutOrmelindStudio");
        TProgramInfoForm& w = *infoWindow;
        // Gives 208 + 25 + 6 = 239 pixels. The height is set before the move below, which centres
        // by the window's size.
        w.setFixedHeight(w.OKButton->y() + w.OKButton->height() + 6);
        w.OKButton->setVisible(true);
        w.setWindowFlag(Qt::FramelessWindowHint, false);
        if (QWidget* main = StudioMainForm())
            w.move(main->geometry().center() - w.rect().center());
        w.repaint();
        w.exec();
        return;
    }
    if (!infoWindow)
        CreateInfoWindow("Ormelind Studio");
    TProgramInfoForm& w = *infoWindow;
    w.setFixedHeight(w.Panel->y() + w.Panel->height() - 1);
    w.OKButton->setVisible(false);
    // Changing a window flag hides a visible window in Qt, so show() has to come after this.
    w.setWindowFlag(Qt::FramelessWindowHint, true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->geometry().center() - w.rect().center());
    w.show();
    w.repaint();
}
