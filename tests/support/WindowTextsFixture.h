#pragma once
// The frame of the tests that open every window of a program in one interface
// language: the program's main window placed roomy or small off the screen's centre,
// a decoy window that is the active one, each window checked as it shows (raw keys,
// texts that do not fit, its place) and named in the test's output.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/WindowTextChecks.h"

struct TInterfaceLanguage {
    bool German;
    const char* Name;
};

inline auto BothInterfaceLanguages()
{
    return ::testing::Values(TInterfaceLanguage{false, "English"}, TInterfaceLanguage{true, "German"});
}

class WindowTextsTest : public ::testing::TestWithParam<TInterfaceLanguage> {
protected:
    // Places the started program's main window at three quarters of its screen and
    // makes another window the active one (the town search, the help, another
    // program's): dialogs still open over the main window.
    void StartOn(QWidget* mainWindow)
    {
        main_ = mainWindow;
        Roomy();
        const QRect screen = main_->screen()->availableGeometry();
        decoy_ = std::make_unique<QWidget>();
        decoy_->setWindowTitle("decoy");
        decoy_->setGeometry(screen.right() - 220, screen.bottom() - 160, 200, 140);
        decoy_->show();
        decoy_->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        std::printf("%s: %s\n", GetParam().Name, qPrintable(inspected_.join(", ")));
        decoy_.reset();
    }

    // The main window at three quarters of the screen, as for working in it.
    void Roomy() { PlaceMainWindow(main_, 75); }

    // The main window small and off the screen's centre, so that a dialog centred
    // on the screen or on the active window is told from one on the main window.
    void OffCentre()
    {
        PlaceMainWindow(main_, 45);
        ASSERT_FALSE(main_->frameGeometry().contains(main_->screen()->availableGeometry().center()));
    }

    // Checks one window as it shows; over: the window it must open over (null when
    // it belongs to the screen's centre or to the active window).
    void Inspect(QWidget* window, const QString& what, QWidget* over, bool everyPage = true)
    {
        SCOPED_TRACE(std::string(GetParam().Name) + ": " + what.toStdString());
        ExpectReadableWindow(window, over, everyPage);
        inspected_ << what;
    }

    // Runs run, which shows one modal dialog, and checks it over over.
    void InspectDialog(const QString& what, const std::function<void()>& run, QWidget* over)
    {
        const QStringList met = WhileModal(run, [&](QWidget* w) {
            Inspect(w, what, over);
            return false;
        });
        EXPECT_EQ(met.size(), 1) << what.toStdString() << ": " << met.join(", ").toStdString();
    }

    // Each menu of the bar as it drops down.
    void InspectMenus(QMenuBar* bar)
    {
        for (QAction* top : bar->actions()) {
            QMenu* menu = top->menu();
            if (!menu)
                continue;
            QTimer::singleShot(50, menu, [this, top, menu] {
                Inspect(menu, "menu " + top->text(), nullptr);
                menu->close();
            });
            menu->exec(bar->mapToGlobal(QPoint(20, 10)));
        }
    }

private:
    QWidget* main_ = nullptr;
    std::unique_ptr<QWidget> decoy_;
    QStringList inspected_;
};
