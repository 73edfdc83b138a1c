/*
 * Drives the progress window of a map drawing through its Qt display and checks how windows,
 * dialogs and message boxes are placed and stacked. A drawing opens the window with Oeffnen,
 * reports through FortschrittsAnzeige and ends with Schliessen; a press of Cancel arrives in the
 * shared ProcessManager. The fixtures start the object module before a test and stop it
 * afterwards. Some tests also change program-wide state, such as HostedInStudio or the registered
 * main window, and must put it back for those that follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/services/ProgressWindow.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/HostedInStudio.h"
#include "platform/widgets/QtProgressDisplay.h"
#include "platform/widgets/QtStatusBarProgress.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "platform/widgets/WorkWindows.h"
#include "platform/widgets/DialogPlace.h"
#include <QVBoxLayout>
#include "tests/support/DialogDriving.h"

namespace {
// The members are constructed before SetUp starts the object module and destroyed after TearDown
// has stopped it, so their constructors and destructors must manage without it. The display comes
// before the window that is built on it, and so outlives it.
class QtProgressDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { StartObjectModule(); }
    void TearDown() override { StopObjectModule(); }

    // Gives null when no child has that object name, so a test should assert on the result before
    // it relies on a label.
    QLabel* Label(const char* name) { return display.findChild<QLabel*>(name); }

    TQtProgressDisplay display;
    TKartenZeichnenInfoFenster window{display};
};
} // namespace

TEST_F(QtProgressDisplayTest, TheWindowShowsTheDrawingAndItsCancelButtonWorks)
{
    // The first argument decides whether the drawing can be cancelled, and with it whether the
    // button is there.
    window.Oeffnen(true, false);
    EXPECT_TRUE(display.isVisible());
    EXPECT_EQ(display.windowTitle(), "steGenerateMap");
    ASSERT_NE(Label("FortschrittLabel"), nullptr);
    window.FortschrittsAnzeige("(Terrain)", 12.5);
    // The percentage keeps one decimal and stands at the end of the text, whatever words come
    // before it.
    EXPECT_TRUE(Label("FortschrittLabel")->text().endsWith("12.5%"));
    EXPECT_EQ(Label("FortschrittTextLabel")->text(), "(Terrain)");

    window.FortschrittsAnzeigeDownload(40);
    EXPECT_TRUE(display.findChild<QProgressBar*>("DownloadBar")->isVisible());
    EXPECT_EQ(display.findChild<QProgressBar*>("DownloadBar")->value(), 40);

    display.CancelButton()->click();
    // The click is reported through the shared ProcessManager and not through the window, so code
    // that has no access to the window can notice it.
    EXPECT_EQ(ProcessManager->Cancelled, 1);
    window.Schliessen();
    EXPECT_FALSE(display.isVisible());
}

TEST_F(QtProgressDisplayTest, WithoutCancelTheButtonIsCutOff)
{
    window.Oeffnen(false, false);
    // Showing and laying out finish in the event loop, so the height is read only after a turn of
    // it.
    QApplication::processEvents();
    EXPECT_FALSE(display.CancelButton()->isVisible());
    EXPECT_FALSE(display.CancelButton()->isEnabled());
    const int withoutButton = display.height();
    window.Schliessen();
    window.Oeffnen(true, false);
    QApplication::processEvents();
    EXPECT_TRUE(display.CancelButton()->isVisible());
    // One window serves both openings: the lower form without the button must not stick when the
    // next drawing can be cancelled.
    EXPECT_GT(display.height(), withoutButton);
    window.Schliessen();
}

TEST_F(QtProgressDisplayTest, TheStatusBarFollowsEveryReportAndEndsAtZero)
{
    QProgressBar bar;
    TQtStatusBarProgress mirror(&bar);
    window.SetStatusBarProgress(&mirror);
    // The flag belongs to the whole program, so its value is remembered here and put back below.
    const bool hosted = HostedInStudio;
    HostedInStudio = false;
    ProcessManager->ShowProgress = 0;  // no window, the status bar still follows
    window.Oeffnen(true, false);
    window.FortschrittsAnzeige("(Terrain)", 42.4);
    EXPECT_FALSE(display.isVisible());
    // The bar holds whole percents, so 42.4 shows as 42.
    EXPECT_EQ(bar.value(), 42);
    window.FortschrittsAnzeige("(Terrain)", 150);
    // The report has to be limited before it reaches the bar: QProgressBar ignores a value outside
    // its range, so an unlimited 150 would leave it standing at 42.
    EXPECT_EQ(bar.value(), 100);
    window.Schliessen();
    EXPECT_EQ(bar.value(), 0);
    HostedInStudio = hosted;
    ProcessManager->ShowProgress = 1;
    // The bar and its mirror are locals while the window belongs to the fixture and lives longer,
    // so it must let go of them before this function ends.
    window.SetStatusBarProgress(nullptr);
}

namespace {
// A main window as the program has one: shown, with the progress window made for it.
class ProgressOverMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectModule();
        main.setObjectName("MainWindow");
        main.setGeometry(100, 80, 700, 500);
        // The main window is shown and the events are processed so that it has a native window
        // handle; the tests compare that handle with the progress window's transient parent.
        main.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Some tests leave the window open, so it is closed here while the object module still
        // runs. Others have closed it already, so a second Schliessen must do no harm.
        window.Schliessen();
        StopObjectModule();
    }

    // Must stay declared before the display. Members are destroyed in reverse order, so the
    // display leaves its parent first; otherwise the parent's destructor would try to delete a
    // child that is a member and not on the heap.
    QWidget main;
    TQtProgressDisplay display{&main};
    TKartenZeichnenInfoFenster window{display};
};
} // namespace

TEST_F(ProgressOverMainWindowTest, CancelStaysUsableWhileTheMainWindowIsDisabled)
{
    main.setEnabled(false);   // as every drawing does
    window.Oeffnen(true, false);
    ASSERT_TRUE(display.isVisible());
    // Qt passes a parent's disabled state on to child widgets but not to a child that is a window
    // of its own, which is why isWindow matters below.
    EXPECT_TRUE(display.isEnabled());
    EXPECT_TRUE(display.CancelButton()->isEnabled());
    EXPECT_TRUE(display.isWindow());
    // Stacked over the main window and centred on it.
    ASSERT_NE(display.windowHandle(), nullptr);
    EXPECT_EQ(display.windowHandle()->transientParent(), main.windowHandle());
    // Two pixels of slack cover the rounding of centres when a width or height is odd.
    EXPECT_LE((display.geometry().center() - main.geometry().center()).manhattanLength(), 2);
    QTest::mouseClick(display.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(ProcessManager->Cancelled, 1);
    // A later enabling of the main window leaves the window as it was.
    main.setEnabled(true);
    EXPECT_TRUE(display.CancelButton()->isEnabled());
}

TEST_F(ProgressOverMainWindowTest, OverAModalDialogTheWindowBelongsToTheDialog)
{
    // A modal dialog would block a window that is not its own.
    QDialog dialog(&main);
    dialog.setModal(true);
    bool checked = false;
    // The checks have to run from inside the dialog's own event loop, because exec does not return
    // before the dialog is closed.
    WhenShown(&dialog, [&] {
        window.Oeffnen(true, false);
        ASSERT_NE(display.windowHandle(), nullptr);
        EXPECT_EQ(display.windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_TRUE(display.CancelButton()->isEnabled());
        window.Schliessen();
        // Without this mark the test would pass even if the callback had never run.
        checked = true;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(checked);
    // Without the dialog the next drawing's window is the main window's again.
    window.Oeffnen(true, false);
    // The owner is chosen anew at each opening; the dialog of the last one must not be remembered.
    EXPECT_EQ(display.windowHandle()->transientParent(), main.windowHandle());
}

TEST_F(ProgressOverMainWindowTest, AMessageBoxDuringTheDrawingIsAboveTheProgressWindow)
{
    main.setEnabled(false);
    window.Oeffnen(true, false);
    // Even while the main window keeps the activation.
    main.activateWindow();
    QApplication::processEvents();
    // The open progress window takes precedence over the active window when an owner for message
    // boxes is sought.
    EXPECT_EQ(platform::MessageBoxOwner(), &display);
    QWidget* boxParent = nullptr;
    QWindow* boxTransient = nullptr;
    bool onTop = false;
    // Set up before Show, which blocks until the box is answered. The timer fires inside the box's
    // event loop, copies what is to be compared and then accepts the box so that Show can return.
    QTimer::singleShot(20, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxParent = box->parentWidget();
        boxTransient = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->accept();
    });
    TQtMessageBoxes boxes;
    boxes.Show(TMessageKind::Error, "Ormelind", "The geodata folder cannot be read.");
    EXPECT_EQ(boxParent, &display);
    EXPECT_EQ(boxTransient, display.windowHandle());
    // Ownership alone is not relied on: the box also carries the flag that keeps it on top.
    EXPECT_TRUE(onTop);
    // After the drawing the boxes belong to the active window again.
    window.Schliessen();
    EXPECT_NE(platform::MessageBoxOwner(), &display);
}

TEST(WorkWindows, AWindowIsKeptOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window(nullptr, Qt::Window);
    // In the first case a window 300 wide begins 50 left of the last column, so 249 of its columns
    // would lie off the screen and it has to move. In the third it is 400 wider than the screen,
    // where moving cannot help and it must be narrowed.
    struct Case {
        QPoint at;
        QSize size;
    } cases[] = {
        {{area.right() - 50, area.bottom() - 40}, {300, 200}},   // off at the bottom right
        {{area.left() - 500, area.top() - 300}, {300, 200}},     // off at the top left
        {{area.left() + 10, area.top() + 10}, {area.width() + 400, 200}},   // wider than the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        window.resize(c.size);
        window.move(c.at);
        platform::ShowAboveOwner(&window, nullptr, false);
        // The frame geometry includes the title bar and borders, so these have to fit on the
        // screen too.
        EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << ","
                                                           << window.frameGeometry().y() << " "
                                                           << window.frameGeometry().width();
        window.hide();
    }
}

TEST(WorkWindows, AWindowIsPlacedBesideItsHostWhereTheScreenHasRoom)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget host(nullptr, Qt::Window), window(nullptr, Qt::Window);
    // PlaceBeside is told the minimum width but not the gap, so the 4 here must equal the gap it
    // keeps by itself.
    const int gap = 4, minWidth = 150;
    // QRect's right and bottom are the last pixels inside, hence the + 1 for the low host: a
    // window 300 high moves up by 199 to end on the last row. In the left case only 21 columns
    // remain beside the host, far below the minimum of 150. In the last case, on an area 800 wide,
    // the host takes 600 and leaves 100 on either side, so the window is centred.
    struct Case {
        const char* name;
        QRect host;
        QSize size;
        QRect expected;   // empty: centred on the host
    } cases[] = {
        {"right of it", {area.left() + 20, area.top() + 30, 300, 200}, {200, 150},
         {area.left() + 20 + 300 + gap, area.top() + 30, 200, 150}},
        {"left of it, the right side too narrow", {area.right() - 300, area.top() + 30, 280, 200}, {200, 150},
         {area.right() - 300 - gap - 200, area.top() + 30, 200, 150}},
        {"right, exactly as wide as the room", {area.left(), area.top(), 300, 200}, {area.width() - 300 - gap, 150},
         {area.left() + 300 + gap, area.top(), area.width() - 300 - gap, 150}},
        {"right, narrowed to the room", {area.left(), area.top(), 300, 200}, {area.width() - 300 - gap + 1, 150},
         {area.left() + 300 + gap, area.top(), area.width() - 300 - gap, 150}},
        {"low host: moved up onto the screen", {area.left(), area.bottom() - 100, 300, 100}, {200, 300},
         {area.left() + 300 + gap, area.bottom() + 1 - 300, 200, 300}},
        {"no room either side: centred", {area.left() + area.width() / 8, area.top() + 10, area.width() * 3 / 4, 200},
         {area.width() / 2, 150}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.setGeometry(c.host);
        window.resize(c.size);
        // Every case starts from the same corner, so a place left over from the case before cannot
        // pass for a result.
        window.move(area.topLeft());
        platform::PlaceBeside(&window, &host, minWidth);
        // An empty rectangle stands for the fallback, in which the window keeps its full size and
        // shares the host's centre.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(window.geometry().center(), host.geometry().center());
            EXPECT_EQ(window.size(), c.size);
        } else {
            EXPECT_EQ(window.geometry(), c.expected);
        }
        EXPECT_TRUE(area.contains(window.frameGeometry()));
    }
}

TEST(DialogPlace, ADialogIsCentredOnTheMainWindowAtTheSizeItShowsWith)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main(nullptr, Qt::Window);
    main.setGeometry(area.left() + 40, area.top() + 30, area.width() / 2, area.height() / 2);
    main.show();
    QApplication::processEvents();
    platform::SetProgramMainWindow(&main);
    const QPoint centre = main.frameGeometry().center();
    // A dialog whose layout fixes its size to its contents, and whose contents
    // grow after it was placed (as a style dialog shows the frame of its kind).
    QDialog dialog(&main);
    auto* layout = new QVBoxLayout(&dialog);
    // With this constraint the layout resizes the dialog to its size hint whenever the contents
    // change, so its final size is not yet known when it is placed.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* small = new QLabel("Ormelind", &dialog);
    layout->addWidget(small);
    // Called while only the small label is there. A position worked out now and kept would be off
    // centre by half of the later growth, so the dialog must be centred by the size it is shown
    // with.
    platform::CentreOnMainWindow(&dialog);
    auto* grown = new QWidget(&dialog);
    grown->setFixedSize(area.width() / 3, area.height() / 3);
    layout->addWidget(grown);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), dialog.sizeHint());
    const QPoint d = dialog.frameGeometry().center() - centre;
    // One pixel of slack for the rounding of odd sizes.
    EXPECT_LE(std::abs(d.x()), 1) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    EXPECT_LE(std::abs(d.y()), 1) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    dialog.hide();
    // The main window is a local, so the program must forget it before it is destroyed.
    platform::SetProgramMainWindow(nullptr);
}
