// The editor's main window: its zoom steps and map-command rules as tables,
// then the window itself on a drawn map, driven by real clicks and keys.
#include <gtest/gtest.h>

#include "core/services/Web.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/settings/HostedInStudio.h"
#include "core/document/MapDocumentFlows.h"
#include "tests/support/FailingHandOver.h"
#include "tests/support/MapStateChecks.h"
#include "tests/support/WindowTextChecks.h"
#include "ui/PathStyleDialog.h"
#include "ui/PictureStyleDialog.h"
#include "ui/SymbolStyleDialog.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/PathStyle.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/MapView.h"
#include "core/graphics/ResourceManager.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "core/geodata/GeoData.h"
#include "editor/CitySearch.h"
#include "editor/EditingSeam.h"
#include "editor/ObjectProperties.h"
#include "ui/SmoothLabel3D.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "core/settings/TextFormatting.h"
#include "platform/widgets/BMSpinEdit.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QToolButton>
#include <QStackedWidget>
#include <QPushButton>
#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "editor/MainFormStandardBar.h"
#include "editor/MainFormStatusBar.h"
#include "editor/MainFormToolBar.h"
#include "editor/ZoomSteps.h"
#include "platform/widgets/MapViewWidget.h"
#include "tests/support/TempProgramFolder.h"
#include "core/services/ProgressWindow.h"
#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "editor/FileCommands.h"
#include "editor/MapSizeFrame.h"
#include "editor/NewMapForm.h"
#include "editor/PrintMap.h"
#include "platform/Clipboard.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/QtHelpViewer.h"
#include "tests/support/DialogDriving.h"
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include "core/graphics/RasterQImage.h"
#include "editor/MapSizeRules.h"
#include "platform/widgets/QtProgressDisplay.h"
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

TEST(ZoomSteps, StepsUpAndDownFollowTheBoxAndGoOnByHalfAgain)
{
    // At 1600 the step up is half again, 2400; from 9000 it would be 13500 and is capped at 10000.
    // Down from 9000 or 10000 goes straight to 1600. A zoom between two steps, such as 33.3, goes
    // to its neighbours 50 and 33, and 1 is the floor.
    struct Case {
        double zoom;
        int32_t up, down;
    } cases[] = {
        {100, 150, 75}, {5, 10, 3},   {4, 5, 3},        {1600, 2400, 1200}, {9000, 10000, 1600},
        {10000, 10000, 1600}, {1, 5, 1}, {33.3, 50, 33}, {2, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(NextZoomUp(c.zoom), c.up);
        EXPECT_EQ(NextZoomDown(c.zoom), c.down);
    }
}

TEST(ZoomSteps, TypedZoomTextsAreReadAndASlipKeepsThePreviousZoom)
{
    // Percent signs and blanks are dropped before reading. Text that is no number, such as "12a"
    // or nothing at all, gives the previous zoom, here 130. A number out of range is moved to the
    // nearest limit, 1 or 10000, even when it has too many digits for 32 bits.
    struct Case {
        const char* text;
        int32_t percent;
    } cases[] = {{"250", 250}, {"250%", 250}, {" 75 % ", 75}, {"%%40", 40}, {"abc", 130}, {"", 130},
                 {"12a", 130}, {"0", 1},      {"-5", 1},      {"99999", 10000}, {"99999999999999", 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZoomTextToPercent(c.text, 130), c.percent);
    }
}

TEST(MapCommandRules, AutomaticProjectionAtTheSpanSumOf200Degrees)
{
    // Centres the extract on zero, since just the spans count here.
    auto map = [](uint8_t projection, double lonSpan, double latSpan) {
        TMapSettingsRec s{};
        s.Projection = projection;
        s.Extract = {-lonSpan / 2, lonSpan / 2, -latSpan / 2, latSpan / 2};
        return s;
    };
    // The projection changes when the span sum crosses 200, not when it touches it. From 201 down
    // to 120 + 79 = 199, projection 0 becomes 4; from 201 to exactly 200 it stays 0. Upward, 199
    // to 201 turns 3 into 0, while 199 to 200 leaves it.
    struct Case {
        uint8_t projection;
        double before, lonSpan, latSpan;
        uint8_t after;
    } cases[] = {
        {0, 201, 120, 79, 4}, {1, 300, 100, 50, 4}, {2, 201, 100, 99, 4},  // shrinking below 200
        {0, 200, 100, 99, 0}, {0, 201, 100, 100, 0},                         // exactly 200 on either side
        {3, 199, 120, 81, 0}, {4, 150, 150, 60, 0},                          // growing past 200
        {4, 200, 150, 60, 4}, {3, 199, 100, 100, 3},
        {5, 300, 100, 50, 5}, {5, 150, 200, 100, 5},                         // the globe stays
        {0, 150, 200, 100, 0}, {4, 300, 100, 50, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.projection) << " " << c.before << " " << c.lonSpan + c.latSpan);
        TMapSettingsRec s = map(c.projection, c.lonSpan, c.latSpan);
        AutoProjection(s, c.before);
        EXPECT_EQ(s.Projection, c.after);
    }
}

// Half the margin comes off each coordinate first, then the rectangle is cut at zero, and its size
// is judged last. That is why a width of 23 with a margin of 40 fails: 23 - 20 leaves 3.
TEST(MapCommandRules, SelectionRectanglesLoseTheMarginsAndSmallOnesAreIgnored)
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Margins 40 x 21: halves 20 and 10 (rounded toward zero).
    ASSERT_TRUE(SelectionToExtractRect(50, 30, 150, 90, 40, 21, x1, y1, x2, y2));
    // 50 - 20 = 30 and 30 - 10 = 20 give the upper left corner, 150 - 20 = 130 and 90 - 10 = 80
    // the lower right one.
    EXPECT_EQ(QRect(QPoint(x1, y1), QPoint(x2, y2)), QRect(QPoint(30, 20), QPoint(130, 80)));
    // Inside the margin the rectangle is cut at the map's edge.
    ASSERT_TRUE(SelectionToExtractRect(5, 2, 60, 50, 40, 20, x1, y1, x2, y2));
    // 5 - 20 = -15 and 2 - 10 = -8 lie outside the map and become 0.
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    // 4 pixels is the least: 3 wide or high is no rectangle.
    EXPECT_FALSE(SelectionToExtractRect(10, 10, 13, 40, 0, 0, x1, y1, x2, y2));
    EXPECT_FALSE(SelectionToExtractRect(10, 10, 40, 13, 0, 0, x1, y1, x2, y2));
    // 14 - 10 = 4 in both directions just passes.
    EXPECT_TRUE(SelectionToExtractRect(10, 10, 14, 14, 0, 0, x1, y1, x2, y2));
    // Wide enough on the raster, but only 3 pixels are left on the map.
    EXPECT_FALSE(SelectionToExtractRect(0, 0, 23, 50, 40, 0, x1, y1, x2, y2));
}

TEST(StatusBarText, MapSizeWithItsPixelAspect)
{
    // With square pixels the ratio is left out of the text and the hint has a key of its own;
    // another ratio is added in brackets and brings the second key.
    EXPECT_EQ(MapSizeText(600, 300, 1.0), "600 x 300");
    EXPECT_STREQ(MapSizeHintKey(1.0), "steMapSizeInPixel");
    EXPECT_EQ(MapSizeText(600, 300, 1.25), "600 x 300   (1.25)");
    EXPECT_STREQ(MapSizeHintKey(1.25), "steMapSizeInPixelAspectRatio");
}

TEST(ToolStyles, PlacedPicturesAreBroughtDownTo128Pixels)
{
    // The longer side becomes 128 and the other follows: 1000 x 500 gives 128 x 64. Smaller
    // pictures are not enlarged, so 100 x 80 stays. A side never falls below 1: for 1000 x 3 the
    // proportion would give 0.384, and the result is 1.
    struct Case {
        int32_t w, h, ew, eh;
    } cases[] = {{1000, 500, 128, 64}, {100, 400, 32, 128}, {300, 300, 128, 128}, {100, 80, 100, 80},
                 {128, 128, 128, 128}, {129, 1, 128, 1},    {1, 1000, 1, 128},    {1000, 3, 128, 1}};
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        PlacedPictureSize(c.w, c.h, w, h);
        EXPECT_EQ(QSize(w, h), QSize(c.ew, c.eh)) << c.w << " x " << c.h;
    }
}

namespace {

// The editor started on its own program folder with a drawn map.
class MainWindowTest : public ::testing::Test {
protected:
    // The window gets its size and handles its events before the map size is taken from the view;
    // the map is drawn after that. Tests therefore begin with a drawn map that fits a window of
    // 900 x 650.
    void SetUp() override
    {
        program = std::make_unique<TEditorProgram>(folder.ProgramFile());
        form = &program->MainForm();
        form->showNormal();
        form->resize(900, 650);
        QApplication::processEvents();
        ResetMapSizeToView();
        ASSERT_TRUE(form->DrawMap(false));
        QApplication::processEvents();
        view = form->MapImageWidget();
        // Replaces the text dialog. The hook reads nextText when it is called, so a test can
        // change the answer between two clicks, and an empty text counts as Cancel.
        form->ToolFrame->AskText = [this](QPoint, QString& text) {
            text = nextText;
            return !nextText.isEmpty();
        };
        form->ToolFrame->AskPictureFile = [this](QString& fileName) {
            fileName = picturePath;
            return true;
        };
    }

    // The program is destroyed before the process-wide language and host settings are put back, so
    // the next test starts from the same values.
    void TearDown() override
    {
        program.reset();
        HostedInStudio = true;
        LocaleTable.clear();
        Language = 0;
    }

    QWidget* Viewport() const { return view->viewport(); }
    // The viewport point of a map pixel.
    QPoint At(int x, int y) const
    {
        // Map pixels do not count the margin while bitmap pixels do, hence half of each margin is
        // added before the conversion to the viewport.
        return form->BitmapToClient(QPointF(x + form->MapImage().MarginX() / 2,
                                            y + form->MapImage().MarginY() / 2));
    }
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        // The pointer is moved first, as with a real mouse, so the move handler has seen the
        // position before the click arrives.
        QTest::mouseMove(Viewport(), At(x, y));
        QTest::mouseClick(Viewport(), button, mods, At(x, y));
        QApplication::processEvents();
    }
    // Goes through the action, the same road as menu and button, and lets pending events run so
    // that the mode is in force for the next click.
    void Mode(const char* action)
    {
        form->Action(action)->trigger();
        QApplication::processEvents();
    }
    int32_t CountKind(uint8_t kind) const
    {
        int32_t n = 0;
        // The comparison adds 1 for each object of this kind and 0 for the others.
        for (int32_t i = 0; i < MapObjects->Count(); ++i)
            n += MapObjects->GetObject(i).GetKind() == kind;
        return n;
    }

    // Once File > New's dialog has drawn its preview: check (when given) looks at
    // it, the width is typed and OK clicked; typed tells whether the dialog took
    // the width.
    void TypeIntoNewMapDialog(int width, bool& typed, std::function<void(TMapSizeFrame&)> check = {})
    {
        TNewMapForm& dialog = NewMapForm();
        // Kept in a member because the function schedules itself again and must still exist after
        // this method has returned. The width is copied, but typed is held by reference, so the
        // caller's variable has to outlive the dialog.
        typeWidth_ = [this, &dialog, width, &typed, check] {
            // While the preview is drawing or the dialog is not yet active, it tries again after 5
            // milliseconds. The timer belongs to the dialog, so it cannot fire after the dialog is
            // gone.
            if (ProcessManager->MapDrawing || !dialog.isActiveWindow()) {
                QTimer::singleShot(5, &dialog, typeWidth_);
                return;
            }
            TMapSizeFrame& frame = *dialog.MapSizeFrame;
            if (check)
                check(frame);
            // The focus is moved on to the height field, so that the width counts as finished
            // input before it is read back.
            TypeAndLeave(frame.WidthEdit, QString::number(width), frame.HeightEdit);
            // Read before OK is clicked, while the dialog still shows what it accepted.
            typed = frame.MapWidth() == width;
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        };
        // Has to be arranged before the command is triggered, because the trigger does not return
        // until the modal dialog is closed.
        WhenShown(&dialog, typeWidth_);
    }

    // Declared before the program, so the folder is still there when the program is destroyed.
    TTempProgramFolder folder;
    std::unique_ptr<TEditorProgram> program;
    TOrmelindMainForm* form = nullptr;
    MapViewWidget* view = nullptr;
    QString nextText = "Ormelind";
    QString picturePath;
    std::function<void()> typeWidth_;
};

} // namespace

TEST_F(MainWindowTest, EachToolModeSetsItsButtonCursorInteractionAndGrips)
{
    // One row for each tool. Four tools work on the map as it is and have grips of size 2; the
    // four that place something have grips of size 0. Objects react to the mouse in the first mode
    // alone.
    struct Case {
        const char* action;
        const char* button;
        MapViewWidget::TMouseInteraction interaction;
        bool objects;
        int cursor;
        int grip;   // -1: as before
    } cases[] = {
        {"ModeObjectAction", "ModeObjectButton", MapViewWidget::TMouseInteraction::None, true, 0, 2},
        {"ModeExtractAction", "ModeExtractButton", MapViewWidget::TMouseInteraction::SelectRect, false, 1, 2},
        {"ModeScrollAction", "ModeScrollButton", MapViewWidget::TMouseInteraction::Scroll, false, 3, 2},
        {"ModeZoomAction", "ModeZoomButton", MapViewWidget::TMouseInteraction::ZoomRect, false, 11, 2},
        {"ModeTextAction", "TextButton", MapViewWidget::TMouseInteraction::None, false, 4, 0},
        {"ModeSymbolAction", "SymbolButton", MapViewWidget::TMouseInteraction::None, false, 5, 0},
        {"ModePictureAction", "PictureButton", MapViewWidget::TMouseInteraction::None, false, 6, 0},
        {"ModePathNewAction", "PathNewButton", MapViewWidget::TMouseInteraction::None, false, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto* button = form->findChild<QToolButton*>(c.button);
        ASSERT_NE(button, nullptr);
        // A real click on the button, so the link between button and action is tested along with
        // the mode.
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(view->Interaction(), c.interaction);
        EXPECT_EQ(form->MapImage().ObjectInteraction, c.objects);
        EXPECT_EQ(form->ModeCursor(), c.cursor);
        EXPECT_EQ(form->MapImage().GripSize, c.grip);
        // The number kept by the form and the cursor set on the viewport are compared separately,
        // since one could change without the other.
        EXPECT_EQ(Viewport()->cursor().shape(), ScreenCursor(c.cursor).shape());
    }
    // Without a path the edit-path tool is refused, by its button and by "r".
    EXPECT_FALSE(form->Action("ModePathEditAction")->isEnabled());
    Mode("ModeObjectAction");
    QTest::keyClick(view, Qt::Key_R);
    EXPECT_EQ(form->ToolMode(), ToolObject);
    // Z and M do switch the tool, which shows that the keys reach the view and that R was refused
    // rather than lost.
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_EQ(form->ToolMode(), ToolZoom);
    QTest::keyClick(view, Qt::Key_M);
    EXPECT_EQ(form->ToolMode(), ToolExtract);
}

TEST_F(MainWindowTest, ThePointerShowsItsPositionAndLeavingResetsThePastePoint)
{
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    // The middle of the map is used because a geographic position is certain to exist there.
    QTest::mouseMove(Viewport(), At(s.MapWidth / 2, s.MapHeight / 2));
    QApplication::processEvents();
    EXPECT_TRUE(form->GeoValid());
    EXPECT_FALSE(form->StatusFrame->StatusText().isEmpty());
    EXPECT_EQ(form->PastePoint(), QPoint(s.MapWidth / 2, s.MapHeight / 2));
    EXPECT_TRUE(form->Action("MapCentreToMousePosAction")->isEnabled());
    // The event is sent by hand, as moving the test's pointer within the viewport produces no
    // leave event.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Viewport(), &leave);
    EXPECT_EQ(form->PastePoint(), QPoint(NoPastePoint, NoPastePoint));
    // The panel shows the bitmap's size, margins included, not the bare map size from the
    // settings.
    EXPECT_EQ(form->StatusFrame->MapSizePanel->text().toStdString(),
              std::to_string(s.MapWidth + s.MarginX) + " x " + std::to_string(s.MapHeight + s.MarginY));
}

TEST_F(MainWindowTest, TheHomePageCommandOpensTheMakersPageInTheInterfaceLanguage)
{
    // The opener is swapped for one that notes the address, so no browser starts, and is put back
    // straight after the command because the service is shared.
    const auto browser = Web().OpenURL;
    std::string opened;
    Web().OpenURL = [&](const std::string& url) { opened = url; };
    form->Action("HelpHomepageAction")->trigger();
    Web().OpenURL = browser;
    EXPECT_EQ(opened, Web().GetHomePageURL());
    EXPECT_NE(opened.find("/index.html"), std::string::npos);
}

TEST_F(MainWindowTest, ZoomBoxStepsAndKeys)
{
    QComboBox* box = form->StandardFrame->ZoomComboBox;
    EXPECT_TRUE(box->isEnabled());
    box->setFocus();
    // Selecting the old text lets the typed digits replace it; otherwise they would be added to
    // what stands there.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "250");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), 250);
    // The first item of the box carries the current zoom with its percent sign, even for a value
    // typed by hand.
    EXPECT_EQ(box->itemText(0), "250%");
    // A slip keeps the zoom.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "abc");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), 250);
    // Keys on the map view: "+", "-", "1", "0".
    view->setFocus();
    // 250 lies between two steps, so "+" goes to 300 and "-" from there to 200, not back to 250.
    QTest::keyClick(view, '+');
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), 300);
    QTest::keyClick(view, '-');
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), 200);
    QTest::keyClick(view, '1');
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), 100);
    // Half again of 9000 would be 13500, so the step ends at the limit of 10000, where zooming in
    // is switched off.
    form->ZoomSet(9000);
    form->Action("ViewZoomInAction")->trigger();
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), 10000);
    EXPECT_FALSE(form->Action("ViewZoomInAction")->isEnabled());
    QTest::keyClick(view, '0');
    // The fit factor is a fraction and the zoom a percentage, hence the 100. Once the map fits,
    // the fit command has nothing to do and is disabled.
    EXPECT_DOUBLE_EQ(form->MapImage().ZoomPercent(), view->FitZoomFactor() * 100);
    EXPECT_FALSE(form->Action("ViewFitAction")->isEnabled());
}

// Runs through one long session, so each part builds on the objects left by the one before. Counts
// are taken by kind because the list holds objects of several kinds at the same time.
TEST_F(MainWindowTest, ObjectsArePlacedMovedArrangedCutAndPasted)
{
    // A text where the text tool is clicked, nothing when its dialog is cancelled.
    Mode("ModeTextAction");
    Click(100, 80);
    ASSERT_EQ(CountKind(KindText), 1);
    TVectorObject& text = MapObjects->GetObject(0);
    EXPECT_EQ(text.GetPosition().X, 100);
    EXPECT_EQ(text.GetPosition().Y, 80);
    EXPECT_TRUE(text.IsSelectedInView(form->MapImage()));
    // The empty answer makes the hook report Cancel, and the second click must leave the count at
    // 1.
    nextText.clear();
    Click(200, 80);
    EXPECT_EQ(CountKind(KindText), 1);

    Mode("ModeSymbolAction");
    Click(140, 120);
    ASSERT_EQ(CountKind(KindSymbol), 1);

    // A picture of 300 x 150 is placed at 128 x 64.
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picturePath = QString::fromStdString(folder.Root() + "/picture.png");
    ASSERT_TRUE(picture.save(picturePath));
    Mode("ModePictureAction");
    Click(250, 150);
    ASSERT_EQ(CountKind(KindPicture), 1);
    // The longer side, 300, becomes 128, and 150 x 128 / 300 = 64. The size is kept in the tool's
    // style.
    EXPECT_EQ(ToolStyles().Picture.Width, 128);
    EXPECT_EQ(ToolStyles().Picture.Height, 64);

    // A path of three points: the first click makes it and switches to editing it.
    Mode("ModePathNewAction");
    Click(60, 200);
    ASSERT_EQ(CountKind(KindPath), 1);
    // From here on the same clicks mean something else: the tool has changed from making a path to
    // adding points to it.
    EXPECT_EQ(form->ToolMode(), ToolPathEdit);
    Click(160, 230);
    Click(260, 200);
    // Points are objects of their own in the list. The path's own collection is checked as well,
    // because the two must agree.
    EXPECT_EQ(CountKind(KindPathPoint), 3);
    auto* path = dynamic_cast<TPathObject*>(MapObjects->FindObject(form->GetCurrentPathID()));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetPoints().Count(), 3);
    EXPECT_TRUE(form->Action("ModePathEditAction")->isEnabled());

    // Object mode: a click selects the symbol, arrows move it a pixel a press.
    Mode("ModeObjectAction");
    Click(140, 120);
    TVectorObject* symbol = nullptr;
    // The symbol is looked up by its kind, since its index depends on what was placed before it.
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        if (MapObjects->GetObject(i).GetKind() == KindSymbol)
            symbol = &MapObjects->GetObject(i);
    ASSERT_NE(symbol, nullptr);
    ASSERT_TRUE(symbol->IsSelectedInView(form->MapImage()));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    // Two presses to the right and one down: 140 + 2 and 120 + 1.
    EXPECT_EQ(symbol->GetPosition().X, 142);
    EXPECT_EQ(symbol->GetPosition().Y, 121);
    EXPECT_TRUE(form->Action("EditCutAction")->isEnabled());
    EXPECT_TRUE(form->Action("EditArrangeToBackAction")->isEnabled());

    // Arranged to the back of the view, then cut and pasted at the pointer.
    form->Action("EditArrangeToBackAction")->trigger();
    EXPECT_EQ(form->MapImage().ObjectZIndex(symbol->GetViewIndex()), 0);
    // Cutting takes the object out of the list, so the symbol pointer must not be used from here
    // on; the pasted one is looked up afresh.
    form->Action("EditCutAction")->trigger();
    EXPECT_EQ(CountKind(KindSymbol), 0);
    EXPECT_TRUE(form->Action("EditPasteAction")->isEnabled());
    // The pointer's position is the paste point, so the symbol has to appear at 300, 100 and not
    // where it was cut.
    QTest::mouseMove(Viewport(), At(300, 100));
    form->Action("EditPasteAction")->trigger();
    ASSERT_EQ(CountKind(KindSymbol), 1);
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        if (MapObjects->GetObject(i).GetKind() == KindSymbol)
            EXPECT_EQ(QPoint(MapObjects->GetObject(i).GetPosition().X, MapObjects->GetObject(i).GetPosition().Y),
                      QPoint(300, 100));
    EXPECT_EQ(ProcessManager->Modified, 1);
    EXPECT_TRUE(form->Action("FileSaveAction")->isEnabled());
}

TEST_F(MainWindowTest, AnExtractRectangleRedrawsTheMapAndAWindowCloseWaitsForTheDrawing)
{
    // Copied by value, because the drawing changes the settings in place.
    const TGeoBoundsRec before = CurrentMapSettings().Rec.Extract;
    Mode("ModeExtractAction");
    // Press, move and release are sent separately to make a drag. The events handled afterwards
    // let the new extract be drawn before it is read.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, At(100, 60));
    QTest::mouseMove(Viewport(), At(300, 160));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(300, 160));
    QApplication::processEvents();
    const TGeoBoundsRec after = CurrentMapSettings().Rec.Extract;
    EXPECT_GT(after.LonMin, before.LonMin);
    EXPECT_LT(after.LonMax, before.LonMax);
    EXPECT_FALSE(view->HasSelection());
    // Too small a rectangle changes nothing.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, At(100, 60));
    // The rectangle is 2 pixels wide and high, below the least size of 4, so the extract must stay
    // the same down to the last bit.
    QTest::mouseMove(Viewport(), At(102, 62));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(102, 62));
    EXPECT_EQ(std::memcmp(&after, &CurrentMapSettings().Rec.Extract, sizeof after), 0);

    // A running drawing is imitated by setting the flag by hand. While it is set, closing the
    // window and saving the map setting are both refused; afterwards closing is allowed again.
    ProcessManager->MapDrawing = 1;
    EXPECT_TRUE(form->CloseRefused());
    EXPECT_FALSE(form->SaveMapSetting());
    ProcessManager->MapDrawing = 0;
    EXPECT_FALSE(form->CloseRefused());
}

TEST_F(MainWindowTest, ATownIsFoundAndPlacedOnceThroughTheTownSearch)
{
    Mode("ModeCityAction");
    TCitySearchForm& search = *form->CitySearchForm;
    ASSERT_TRUE(search.NamesBuilt);
    EXPECT_FALSE(search.Updating);
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.PopulationLimit, 100000);
    // The number of rebuilds is the measure below of whether a call really made the list anew.
    const int32_t rebuilds = search.Rebuilds;
    // The names are sorted once, without regard to case.
    for (size_t i = 1; i < search.NameList.size(); ++i)
        ASSERT_LE(QString::fromStdString(search.NameList[i - 1].second).toLower().left(3),
                  QString::fromStdString(search.NameList[i].second).toLower().left(3) + QChar(0xFFFF));
    // Every listed town is on the map and at least as large as the limit.
    for (int32_t v : search.ListedTowns) {
        // An entry can be negative; its absolute value is the index into the town table.
        const TCityRec& town = CityTable[v < 0 ? -v : v];
        // The larger of the two populations decides, so a small town in a large agglomeration may
        // be listed.
        EXPECT_GE(std::max(town.Population, town.AgglomerationPopulation), 100000);
    }
    // A lower limit lists at least as many towns.
    const size_t listed = search.ListedTowns.size();
    // The limit is chosen in the box and the list rebuilt by a direct call, without waiting for
    // the window to do it.
    search.InhabitantsComboBox->setCurrentIndex(16);
    search.RebuildList();
    EXPECT_GE(search.ListedTowns.size(), listed);
    ASSERT_FALSE(search.ListedTowns.empty());
    EXPECT_GT(search.Rebuilds, rebuilds);
    // Shown again without a change: no rebuild.
    const int32_t now = search.Rebuilds;
    search.ShowSearch();
    EXPECT_EQ(search.Rebuilds, now);

    search.CityBox->setCurrentIndex(0);
    search.ShowSelectedTown();
    EXPECT_FALSE(search.NameLabel->text().isEmpty());
    const int32_t v = search.ListedTowns[0];
    const int32_t n = v < 0 ? -v : v;
    const int32_t before = MapObjects->Count();
    // The drawn map may already hold this town's symbol or label, so what is there is noted first.
    // Placing then adds 0, 1 or 2 objects: one for each of the keys "S" and "T" plus the town's
    // index that was missing.
    const bool symbolThere = MapObjects->HasGenerated(GenKindTown, "S" + std::to_string(n));
    const bool labelThere = MapObjects->HasGenerated(GenKindTown, "T" + std::to_string(n));
    QTest::mouseClick(search.CityButton, Qt::LeftButton);
    EXPECT_TRUE(MapObjects->HasGenerated(GenKindTown, "S" + std::to_string(n)));
    EXPECT_TRUE(MapObjects->HasGenerated(GenKindTown, "T" + std::to_string(n)));
    EXPECT_EQ(MapObjects->Count(), before + !symbolThere + !labelThere);
    // Placing it again adds nothing.
    QTest::mouseClick(search.CityButton, Qt::LeftButton);
    EXPECT_EQ(MapObjects->Count(), before + !symbolThere + !labelThere);
    // Another mode hides the window.
    Mode("ModeObjectAction");
    EXPECT_FALSE(search.isVisible());
}

TEST(ObjectPropertyRules, TypedSizesAreKeptInTheirRanges)
{
    // The upper limit is 512. Text that is no number, zero and negative sizes are not moved to a
    // limit but give back the previous size, here 12.
    EXPECT_EQ(FontSizeFromText("600", 12), 512);
    EXPECT_EQ(FontSizeFromText("abc", 12), 12);
    EXPECT_EQ(FontSizeFromText("0", 12), 12);
    EXPECT_EQ(FontSizeFromText("-3", 12), 12);
    EXPECT_EQ(FontSizeFromText(" 18 ", 12), 18);
    // A picture side is kept between 2 and 9999. There is no previous value to return to, so
    // unreadable text gives the lower limit.
    EXPECT_EQ(PictureSideFromText("1"), 2);
    EXPECT_EQ(PictureSideFromText("10000"), 9999);
    EXPECT_EQ(PictureSideFromText("x"), 2);
    EXPECT_EQ(PictureSideFromText("300"), 300);
    // 300 x 150 picture: width 101 gives height 50.5, to the even 50; 103 gives 51.5, to 52.
    EXPECT_EQ(FollowingSide(101, 300, 150), 50);
    EXPECT_EQ(FollowingSide(103, 300, 150), 52);
    // The other side follows the picture's proportion: 60 x 300 / 150 = 120.
    EXPECT_EQ(FollowingSide(60, 150, 300), 120);
}

TEST(ObjectPropertyRules, PositionCodesShowWithTheirSignsAndComeBackAsCodes)
{
    // The fields need no window: with its input mask set, each one can be filled and read on its
    // own.
    QLineEdit latitude, longitude;
    latitude.setInputMask(QString::fromUtf8(LatitudeEditMask));
    longitude.setInputMask(QString::fromUtf8(LongitudeEditMask));
    // Each code is put into its field and must come back unchanged. The shown texts have blanks
    // where a number has fewer digits than its places, and an empty code leaves just the signs of
    // the mask.
    const struct {
        QLineEdit* Edit;
        std::string Code;
        const char* Shown;
    } cases[] = {
        {&latitude, FormatLatitudeCode(-(59 + 49 / 60.0 + 46 / 3600.0)), " 59\u00B049'46''"},
        {&latitude, FormatLatitudeCode(5 + 3 / 60.0 + 7 / 3600.0), "  5\u00B003'07''"},
        {&longitude, FormatLongitudeCode(-(119 + 14 / 60.0 + 3 / 3600.0)), "119\u00B014'03''"},
        {&longitude, FormatLongitudeCode(0), "  0\u00B000'00''"},
        {&latitude, "", "   \u00B0  '  '' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        SetPositionCode(c.Edit, c.Code);
        // The comparison stops after the seconds; what follows them in the field is not part of
        // the expected text.
        EXPECT_TRUE(c.Edit->displayText().startsWith(QString::fromUtf8(c.Shown))) << c.Edit->displayText().toStdString();
        EXPECT_EQ(PositionCode(c.Edit), c.Code);
    }
    // Typing goes over the digits and skips the signs.
    SetPositionCode(&latitude, FormatLatitudeCode(-(59 + 49 / 60.0 + 46 / 3600.0)));
    // Place 0 is blank for 59 degrees, so typing starts at 1. The digits 4812 replace degrees and
    // minutes and jump over the degree sign, while the 46 seconds stay: 48, 12, 46.
    latitude.setCursorPosition(1);
    QTest::keyClicks(&latitude, "4812");
    EXPECT_EQ(PositionCode(&latitude).substr(0, 6), "481246");
    // The absolute value is taken because typing over the digits leaves the hemisphere of the old
    // code.
    EXPECT_NEAR(std::abs(ParseLatitudeCode(PositionCode(&latitude))), 48 + 12 / 60.0 + 46 / 3600.0, 1e-9);
}

TEST(ObjectPropertyRules, RepeatedEditsOfOneKindJoinUntilAnotherKindOrANonJoiningEdit)
{
    // The two variables are the memory between edits and are updated by each call. A call joins
    // when a chain is running and the last edit was of the same kind. MergeNone ends the chain, so
    // the opacity change after it starts a new step.
    bool chain = false;
    uint8_t last = 0;
    // Three opacity changes: one step.
    EXPECT_FALSE(JoinsChain(chain, last, MergeOpacity));
    EXPECT_TRUE(JoinsChain(chain, last, MergeOpacity));
    EXPECT_TRUE(JoinsChain(chain, last, MergeOpacity));
    // A colour change between them splits the steps.
    EXPECT_FALSE(JoinsChain(chain, last, MergeNone));
    EXPECT_FALSE(chain);
    EXPECT_FALSE(JoinsChain(chain, last, MergeOpacity));
    EXPECT_TRUE(JoinsChain(chain, last, MergeOpacity));
    // Another joining kind starts no join with the opacity.
    EXPECT_FALSE(JoinsChain(chain, last, MergeSymbolSize));
    EXPECT_TRUE(JoinsChain(chain, last, MergeSymbolSize));
}

// Follows one selection through its stages: one symbol, two symbols, mixed kinds, then the text
// alone. After each change the window is compared with the objects on the map, which it edits
// directly.
TEST_F(MainWindowTest, ThePropertyWindowShowsAndEditsTheSelection)
{
    // A part of the world, so that a position can lie beyond the map.
    form->ZoomExtractCommand(-0.5);
    // Leaves room for the last part, which goes 5 degrees past the map's edge and still needs a
    // valid latitude.
    ASSERT_LT(CurrentMapSettings().Rec.Extract.LatMax, 80);
    Mode("ModeSymbolAction");
    Click(120, 100);
    Click(220, 100);
    Mode("ModeTextAction");
    Click(160, 180);
    // The indices below rest on this order: the two symbols are 0 and 1, the text is 2.
    ASSERT_EQ(MapObjects->Count(), 3);
    TObjectPropertyForm& props = *form->ObjectPropertyForm;
    TVectorObject& first = MapObjects->GetObject(0);
    TVectorObject& second = MapObjects->GetObject(1);

    // One symbol: its kind, its position codes and its frame.
    Mode("ModeObjectAction");
    Click(120, 100);
    ASSERT_TRUE(props.isVisible());
    EXPECT_EQ(props.ObjectTypeLabel->Caption(), QString::fromStdString(Translate("steSymbol")));
    EXPECT_TRUE(props.PositionBox->isEnabled());
    EXPECT_EQ(PositionCode(props.LongitudeEdit), FormatLongitudeCode(first.GetPosition().Lon));
    EXPECT_TRUE(props.LongitudeEdit->displayText().contains(QChar(0xB0))) << props.LongitudeEdit->displayText().toStdString();
    // The panel's page index is the number of the frame kind, so the page follows from the kind of
    // the selected object.
    EXPECT_EQ(props.PropertyPanel->currentIndex(), int(TPropertyFrameKind::Symbol));
    // Opacity and size are written into the symbol on the map.
    props.OpacityBMSpinEdit->SetValue(40);
    EXPECT_EQ(first.GetOpacity(), 40);
    // An opacity change can be joined by the next one, so a chain is open after it.
    EXPECT_TRUE(props.ChainActive());
    const int32_t size = static_cast<TSymbolObject&>(first).CurrentStyle.Rec.Size;
    props.SizeSpinEdit->setValue(size + 6);
    EXPECT_EQ(static_cast<TSymbolObject&>(first).CurrentStyle.Rec.Size, size + 6);

    // Two symbols of different sizes: the size typed goes to both, the rest stays theirs.
    const TColor secondColor = static_cast<TSymbolObject&>(second).CurrentStyle.Rec.Color;
    // Shift adds to the selection, and both symbols are checked to be in it. With two objects
    // there is no single position to show, so the position box is disabled.
    Click(220, 100, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(second.IsSelectedInView(form->MapImage()));
    ASSERT_TRUE(first.IsSelectedInView(form->MapImage()));
    EXPECT_FALSE(props.PositionBox->isEnabled());
    props.SizeSpinEdit->setValue(30);
    // Just the edited field goes to both symbols; the colour noted before shows that the second
    // one did not take over the rest of the first one's style.
    EXPECT_EQ(static_cast<TSymbolObject&>(first).CurrentStyle.Rec.Size, 30);
    EXPECT_EQ(static_cast<TSymbolObject&>(second).CurrentStyle.Rec.Size, 30);
    EXPECT_EQ(static_cast<TSymbolObject&>(second).CurrentStyle.Rec.Color, secondColor);

    // A text and a symbol: several kinds, no frame, no Advanced, no position.
    Click(160, 180, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(props.ObjectTypeLabel->Caption(), QString::fromStdString(Translate("steObjects")));
    EXPECT_EQ(props.PropertyPanel->currentIndex(), int(TPropertyFrameKind::None));
    EXPECT_FALSE(props.AdvancedButton->isEnabled());
    EXPECT_FALSE(props.PositionBox->isEnabled());
    // Without a single position the field holds the code for 0, not that of the object selected
    // last.
    EXPECT_EQ(PositionCode(props.LongitudeEdit), FormatLongitudeCode(0));

    // The text alone: a latitude beyond the map hides it rather than refusing.
    Click(330, 260);
    // A click on an empty spot clears the selection and with it the window, so the next click
    // selects the text alone.
    EXPECT_FALSE(props.isVisible());
    Click(160, 180);
    TVectorObject& text = MapObjects->GetObject(2);
    ASSERT_TRUE(text.IsSelectedInView(form->MapImage()));
    EXPECT_EQ(props.PropertyPanel->currentIndex(), int(TPropertyFrameKind::Text));
    props.FontSizeComboBox->setEditText("600");
    // Setting the text does not end the input, so the exit handler is called directly. 600 is cut
    // to 512; "abc" then keeps 512 because that is the previous size.
    props.FontSizeExit();
    EXPECT_EQ(static_cast<TTextObject&>(text).CurrentStyle.Font.Size, 512);
    props.FontSizeComboBox->setEditText("abc");
    props.FontSizeExit();
    EXPECT_EQ(static_cast<TTextObject&>(text).CurrentStyle.Font.Size, 512);
    const double lat = CurrentMapSettings().Rec.Extract.LatMax + 5;
    SetPositionCode(props.LatitudeEdit, FormatLatitudeCode(lat));
    // The position is taken although it lies outside the extract; the object stays in the list and
    // is merely made invisible.
    props.ApplyPosition();
    EXPECT_FALSE(MapObjects->GetObject(2).GetVisible());

    // Switched off in the View menu, the window stays hidden.
    form->Action("ViewObjectPropertiesAction")->trigger();
    EXPECT_FALSE(props.isVisible());
    // Selecting an object would normally bring the window up; with the display switched off it
    // must not.
    Click(120, 100);
    EXPECT_FALSE(props.isVisible());
}

TEST_F(MainWindowTest, MapSizeCommandsRedrawOnOkAndLeaveTheSettingsOnCancel)
{
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    const TMapSettingsRec before = s;
    // Returning false plays Cancel. The whole settings record is compared, so a change to any
    // field would show.
    form->MapSizeDialog = [](TMapSettingsHolder&) { return false; };
    form->Action("MapSizeAdjustAction")->trigger();
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
    form->MapSizeDialog = [](TMapSettingsHolder& edited) {
        // The dialog hands on the size with margins. Afterwards the margin is taken out of it, so
        // map width and margin together make 400.
        edited.Rec.FixedSize = 1;
        edited.Rec.MapWidth = 400;
        edited.Rec.MapHeight = 200;
        edited.Rec.Projection = 3;   // not a size field: stays as it was
        return true;
    };
    form->Action("MapSizeAdjustAction")->trigger();
    EXPECT_EQ(s.MapWidth + s.MarginX, 400);
    EXPECT_EQ(s.MapHeight + s.MarginY, 200);
    EXPECT_EQ(s.Projection, before.Projection);
    EXPECT_EQ(form->MapImage().BitmapWidth(), 400);
    EXPECT_EQ(form->StatusFrame->MapSizePanel->text(), "400 x 200");
    EXPECT_TRUE(ProcessManager->Modified);
    // With a fixed size the fit command is refused.
    const int32_t width = s.MapWidth;
    // Called directly, since a refused command could not be triggered through a disabled action.
    form->FitMapSizeCommand();
    EXPECT_EQ(s.MapWidth, width);
    // A map type dialog that is cancelled draws nothing.
    int runs = 0;
    // Counting the calls shows that the dialog was really asked and that the command did not end
    // before it.
    form->MapTypeDialog = [&runs] {
        ++runs;
        return false;
    };
    form->Action("MapTypeAction")->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, APlacedTownsLabelMakesRoomAtTheMapsEdges)
{
    Mode("ModeCityAction");
    TCitySearchForm& search = *form->CitySearchForm;
    search.InhabitantsComboBox->setCurrentIndex(16);
    search.RebuildList();
    ASSERT_GE(search.ListedTowns.size(), 3u);
    const TGeoBoundsRec& e = CurrentMapSettings().Rec.Extract;
    // Places a listed town at coordinates of the test's choosing instead of its own, then finds
    // its symbol and label by their generated keys. Each call uses another town, so that the keys
    // found belong to that call.
    auto place = [&](size_t i, double lon, double lat, QPoint& symbol, QPoint& label) {
        const int32_t v = search.ListedTowns[i];
        const int32_t n = v < 0 ? -v : v;
        search.PlaceTown(n, "Edge", false, false, lat, lon);
        TVectorObject* s = nullptr;
        TVectorObject* t = nullptr;
        for (int32_t k = 0; k < MapObjects->Count(); ++k) {
            TVectorObject& o = MapObjects->GetObject(k);
            if (o.GetGenKey() == "S" + std::to_string(n))
                s = &o;
            if (o.GetGenKey() == "T" + std::to_string(n))
                t = &o;
        }
        ASSERT_TRUE(s && t);
        symbol = QPoint(s->GetPosition().X, s->GetPosition().Y);
        label = QPoint(t->GetPosition().X, t->GetPosition().Y);
    };
    QPoint symbol, label;
    // In the middle: right of the symbol, on its row.
    place(0, (e.LonMin + e.LonMax) / 2, (e.LatMin + e.LatMax) / 2, symbol, label);
    EXPECT_GT(label.x(), symbol.x());
    EXPECT_EQ(label.y(), symbol.y());
    // At the right edge: left of it.
    place(1, e.LonMax - 0.5, (e.LatMin + e.LatMax) / 2, symbol, label);
    EXPECT_LT(label.x(), symbol.x());
    EXPECT_EQ(label.y(), symbol.y());
    // At the top edge (north is the smaller latitude): below it.
    place(2, (e.LonMin + e.LonMax) / 2, e.LatMin + 0.5, symbol, label);
    EXPECT_GT(label.y(), symbol.y());
}

TEST_F(MainWindowTest, EveryEditIsUndoneAndRedoneStepByStepBackToTheEmptyMap)
{
    // Starting the fixture may have left steps behind, so the history is cleared and the later
    // counts are taken relative to this one.
    ProcessManager->ClearHistory();
    const int32_t none = WorkList->Count();
    Mode("ModeTextAction");
    Click(100, 80);
    Mode("ModeSymbolAction");
    Click(140, 120);
    Mode("ModePathNewAction");
    Click(60, 200);
    Click(160, 230);   // a point and the path's change: two linked steps
    // Text, symbol and new path make one step each, the second path click makes two: 1 + 1 + 1 + 2
    // = 5.
    EXPECT_EQ(WorkList->Count(), none + 5);
    Mode("ModeObjectAction");
    Click(140, 120);
    view->setFocus();
    // A held key repeats its key-down without key-ups: one step; a new press is another.
    QTest::keyPress(view, Qt::Key_Right);
    QTest::keyPress(view, Qt::Key_Right);
    QTest::keyPress(view, Qt::Key_Right);
    QTest::keyRelease(view, Qt::Key_Right);
    EXPECT_EQ(WorkList->Count(), none + 6);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(WorkList->Count(), none + 7);
    // Arranging, cutting and pasting add one step each and bring the count from 7 to 10.
    form->Action("EditArrangeToBackAction")->trigger();
    form->Action("EditCutAction")->trigger();
    form->Action("EditPasteAction")->trigger();
    const int32_t steps = WorkList->Count();
    EXPECT_EQ(steps, none + 10);
    const int32_t objects = MapObjects->Count();

    // Undo back to the empty map; the linked pair of the point goes in one command.
    int commands = 0;
    // The bound of 50 ends the loop if the action should stay enabled for ever; the count below
    // would then fail.
    while (form->Action("EditUndoAction")->isEnabled() && commands < 50) {
        form->Action("EditUndoAction")->trigger();
        ++commands;
    }
    // Ten steps need nine commands, because the point and the path's change are linked and go
    // together.
    EXPECT_EQ(commands, 9);
    EXPECT_EQ(MapObjects->Count(), 0);
    // The view keeps objects of its own, so it is checked apart from the object list.
    EXPECT_EQ(form->MapImage().ObjectCount(), 0);
    EXPECT_FALSE(form->Action("ModePathEditAction")->isEnabled());
    // And forward again to where the edits ended.
    commands = 0;
    while (form->Action("EditRedoAction")->isEnabled() && commands < 50) {
        form->Action("EditRedoAction")->trigger();
        ++commands;
    }
    EXPECT_EQ(commands, 9);
    EXPECT_EQ(MapObjects->Count(), objects);
    int32_t symbols = 0;
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        symbols += MapObjects->GetObject(i).GetKind() == KindSymbol;
    // Cutting and pasting leaves one symbol. Two would mean that the cut had not been repeated.
    EXPECT_EQ(symbols, 1);
}

TEST_F(MainWindowTest, ThePropertyWindowRollsUpAndItsCloseButtonSwitchesTheDisplayOff)
{
    Mode("ModeSymbolAction");
    Click(120, 100);
    TObjectPropertyForm& props = *form->ObjectPropertyForm;
    ASSERT_TRUE(props.isVisible());
    // The full height is the measure for the rolled-up window; its exact height depends on the
    // desktop and is not fixed here.
    const int full = props.height();
    QTest::mouseClick(props.RollUpButton, Qt::LeftButton);
    EXPECT_TRUE(props.RolledUp());
    EXPECT_FALSE(props.PositionBox->isVisible());
    EXPECT_LT(props.height(), full);
    QTest::mouseClick(props.RollUpButton, Qt::LeftButton);
    EXPECT_FALSE(props.RolledUp());
    EXPECT_TRUE(props.PositionBox->isVisible());
    QTest::mouseClick(props.CloseButton, Qt::LeftButton);
    EXPECT_FALSE(props.isVisible());
    // The close button does more than hide the window: it switches off the display setting, so a
    // later selection does not bring the window back.
    EXPECT_FALSE(form->ObjectPropertiesVisible());
}

TEST_F(MainWindowTest, AChosenExtractTemplateIsDrawnAndUndoneAsOneStep)
{
    ProcessManager->ClearHistory();
    const TGeoBoundsRec world = CurrentMapSettings().Rec.Extract;
    // The extract is given as smallest and largest longitude, then latitude, with north as the
    // negative side: 40 degrees wide and 25 high.
    form->ExtractTemplateDialog = [](TMapSettingsHolder& chosen) {
        chosen.Rec.Extract = {-10, 30, -60, -35};
        chosen.Rec.RotationLon = 0;
        chosen.Rec.RotationLat = 0;
        return true;
    };
    form->Action("MapExtractTemplateAction")->trigger();
    const TGeoBoundsRec europe = CurrentMapSettings().Rec.Extract;
    // Just the narrower span is checked, since the drawing may adjust the chosen extract to the
    // map's shape.
    EXPECT_LT(europe.LonMax - europe.LonMin, world.LonMax - world.LonMin);
    EXPECT_EQ(WorkList->Count(), 1);
    form->Action("EditUndoAction")->trigger();
    EXPECT_EQ(std::memcmp(&world, &CurrentMapSettings().Rec.Extract, sizeof world), 0);
    // A cancelled choice changes nothing and records nothing.
    form->ExtractTemplateDialog = [](TMapSettingsHolder&) { return false; };
    form->Action("MapExtractTemplateAction")->trigger();
    EXPECT_EQ(std::memcmp(&world, &CurrentMapSettings().Rec.Extract, sizeof world), 0);
    // The undone step still counts, as it can be redone. The cancelled dialog adds none, so the
    // number stays 1.
    EXPECT_EQ(WorkList->Count(), 1);
}

namespace {
// The bitmap of the map view, to compare a map with the one before.
QImage ViewPicture(TOrmelindMainForm& form)
{
    return RasterToQImage(form.MapImage().Bitmap());
}
} // namespace

TEST_F(MainWindowTest, CancelInTheProgressWindowKeepsThePreviousMapAndRecordsNoStep)
{
    // The history is emptied and settings and picture are copied first, so everything after the
    // cancelled drawing can be compared with them.
    ProcessManager->ClearHistory();
    const TMapSettingsRec before = CurrentMapSettings().Rec;
    const QImage previous = ViewPicture(*form);
    // The cast reaches the Qt window behind the display, whose Cancel button is then pressed with
    // a real click.
    auto* display = dynamic_cast<TQtProgressDisplay*>(&KartenZeichnenInfoFenster->Display());
    ASSERT_NE(display, nullptr);
    QProgressBar* statusBar = form->StatusFrame->ProgressBar;
    // A larger map, so that the drawing reports on its way.
    form->MapSizeDialog = [](TMapSettingsHolder& edited) {
        edited.Rec.FixedSize = 1;
        edited.Rec.MapWidth = 2400;
        edited.Rec.MapHeight = 1200;
        return true;
    };
    // Watches every report of the drawing; presses Cancel on its way.
    int reports = 0;
    bool mainDisabled = false, cancelUsable = false, clicked = false;
    QTimer watch;
    // With an interval of 0 the timer fires whenever events are handled. The command runs on this
    // same thread, so the timer gets its turn when the drawing lets events through.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ProcessManager->MapDrawing || !display->isVisible())
            return;
        ++reports;
        // The click waits for the third report, so the drawing is well under way, and is made
        // once.
        if (clicked || reports < 3)
            return;
        // Noted at this moment and checked later, because the main window is enabled again by the
        // time the command returns.
        mainDisabled = !form->isEnabled();
        cancelUsable = display->isEnabled() && display->CancelButton()->isEnabled();
        QTest::mouseClick(display->CancelButton(), Qt::LeftButton);
        clicked = true;
    });
    watch.start();
    form->Action("MapSizeAdjustAction")->trigger();
    watch.stop();
    // Without the click the drawing would have ended normally, and the checks below would say
    // nothing about cancelling.
    ASSERT_TRUE(clicked) << reports << " reports";
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(cancelUsable);
    // The settings, the map and the history are those before the command.
    EXPECT_EQ(std::memcmp(&before, &CurrentMapSettings().Rec, sizeof before), 0);
    EXPECT_EQ(form->MapImage().BitmapWidth(), previous.width());
    EXPECT_TRUE(ViewPicture(*form) == previous);
    EXPECT_EQ(WorkList->Count(), 0);
    EXPECT_FALSE(display->isVisible());
    EXPECT_EQ(statusBar->value(), 0);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(MainWindowTest, TheStatusBarFollowsTheDrawingAndEndsAtZero)
{
    QProgressBar* statusBar = form->StatusFrame->ProgressBar;
    std::vector<int> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Notes a value only when it differs from the last one, so the number of entries is the
        // number of changes and not of timer ticks.
        if (ProcessManager->MapDrawing && (seen.empty() || seen.back() != statusBar->value()))
            seen.push_back(statusBar->value());
    });
    // A map large enough to report on its way.
    form->MapSizeDialog = [](TMapSettingsHolder& edited) {
        edited.Rec.FixedSize = 1;
        edited.Rec.MapWidth = 2400;
        edited.Rec.MapHeight = 1200;
        return true;
    };
    watch.start();
    form->Action("MapSizeAdjustAction")->trigger();
    watch.stop();
    ASSERT_EQ(form->MapImage().BitmapWidth(), 2400);
    // It moved on its way, not only at the end.
    EXPECT_GE(seen.size(), 3u);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0);
    // The bar goes back to zero after the drawing, so the largest value noted above is the proof
    // that it had moved.
    EXPECT_EQ(statusBar->value(), 0);
}

TEST_F(MainWindowTest, CentringOnThePointerMovesTheExtractByTheClickedFractionAndUndoRestoresIt)
{
    // An extract in the middle of the world, so that the move is not cut at its edges.
    CurrentMapSettings().Rec.Projection = 0;
    CurrentMapSettings().Rec.Extract = {0, 40, 20, 40};
    ASSERT_TRUE(form->DrawMap(false));
    ProcessManager->ClearHistory();
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    const TGeoBoundsRec before = s.Extract;
    const double rotationBefore = s.RotationLon;
    // The bitmap includes the margins. They are taken off because the fractions below refer to the
    // map itself.
    const int32_t w = form->MapImage().BitmapWidth() - form->MapImage().MarginX();
    const int32_t h = form->MapImage().BitmapHeight() - form->MapImage().MarginY();
    // A quarter of the width right of the centre and an eighth of the height below it.
    const int32_t x = w / 2 + w / 4, y = h / 2 + h / 8;
    // For a map 800 pixels wide, x is 400 + 200 = 600 and fx is 0.25; with a span of 40 degrees
    // the centre moves 10 degrees east.
    const double fx = double(x - w / 2) / w, fy = double(y - h / 2) / h;
    Mode("ModeObjectAction");
    QTest::mouseMove(Viewport(), At(x, y));
    // A right click, as a user makes it before choosing the command from a menu. A popup that came
    // up is closed again, and the action is then triggered on its own.
    QTest::mousePress(Viewport(), Qt::RightButton, {}, At(x, y));
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, At(x, y));
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    ASSERT_TRUE(form->Action("MapCentreToMousePosAction")->isEnabled());
    form->Action("MapCentreToMousePosAction")->trigger();
    const TGeoBoundsRec after = s.Extract;
    const double lonSpan = before.LonMax - before.LonMin, latSpan = before.LatMax - before.LatMin;
    // The clicked point is the new centre: east by fx of the longitude span (the
    // rotation carries the longitude), south by fy of the latitude span, give or
    // take the pixel the pointer stands on.
    const auto centreLon = [](const TGeoBoundsRec& e, double rotation) { return (e.LonMin + e.LonMax) / 2 + rotation; };
    // The tolerance is one and a half pixels in degrees: at 800 pixels for 40 degrees, 1.5 x 40 /
    // 800 = 0.075. The spans have a much tighter one, since moving must not change the scale.
    EXPECT_NEAR(centreLon(after, s.RotationLon) - centreLon(before, rotationBefore), fx * lonSpan, 1.5 * lonSpan / w);
    EXPECT_NEAR(after.LonMax - after.LonMin, lonSpan, 1e-9);
    EXPECT_NEAR((after.LatMin + after.LatMax) / 2 - (before.LatMin + before.LatMax) / 2, -fy * latSpan,
                1.5 * latSpan / h);
    EXPECT_NEAR(after.LatMax - after.LatMin, latSpan, 1e-9);
    EXPECT_EQ(WorkList->Count(), 1);
    form->Action("EditUndoAction")->trigger();
    // Undo has to bring back the stored values themselves, so the comparison is exact and covers
    // the rotation too.
    EXPECT_EQ(std::memcmp(&before, &s.Extract, sizeof before), 0);
    EXPECT_EQ(s.RotationLon, rotationBefore);
}

TEST_F(MainWindowTest, NoCommandMakesAMapPastTheSizeLimits)
{
    // The size each drawing is started with, read at its first report; the
    // drawing is then cancelled, so that no test draws a map of 10000 pixels.
    QSize started;
    QTimer watch;
    watch.setInterval(0);
    // An invalid size means that nothing has been noted for this drawing. The first tick notes the
    // size and asks for the end; later ticks do nothing until the size is reset.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ProcessManager->MapDrawing || started.isValid())
            return;
        const TMapSettingsRec& s = CurrentMapSettings().Rec;
        started = QSize(s.MapWidth + s.MarginX, s.MapHeight + s.MarginY);
        ProcessManager->Cancelled = 1;
    });
    watch.start();
    // Without the fit, a side that is too large is cut by itself: 200 x 50000 becomes 200 x 10000.
    // With it both sides shrink by one factor: 20000 x 12000 halves to 10000 x 6000.
    struct Case {
        const char* name;
        bool fixed, fit;
        int32_t width, height;
        QSize expected;   // margins included
    } cases[] = {
        {"fixed, one pixel too wide", true, false, 10001, 300, {10000, 300}},
        {"free, far too high", false, false, 200, 50000, {200, 10000}},
        {"following the extract, both too large", false, true, 20000, 12000, {10000, 6000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started = QSize();
        // The map size dialog and the new-map dialog both hand the size on.
        form->MapSizeDialog = [&c](TMapSettingsHolder& edited) {
            edited.Rec.FixedSize = c.fixed;
            edited.Rec.FitToExtract = c.fit;
            edited.Rec.MapWidth = c.width;
            edited.Rec.MapHeight = c.height;
            return true;
        };
        form->Action("MapSizeAdjustAction")->trigger();
        EXPECT_EQ(started, c.expected);
        // Reset between the two commands; otherwise the size noted for the first would answer for
        // the second, and the second drawing would not be cancelled.
        started = QSize();
        ProcessManager->Modified = 0;   // no question before the new map
        ProcessManager->ModifiedForAsking = 0;
        // Both hooks have the same form, so the same sizes go through File > New as well.
        form->NewMapDialog = form->MapSizeDialog;
        form->Action("FileNewAction")->trigger();
        EXPECT_EQ(started, c.expected);
    }
    watch.stop();
}

TEST(MapSizeLimits, EverySideIsBroughtInsideTenToTenThousand)
{
    // The limit holds for map and margin together: 9990 + 20 is 10 too many, so the map gets 9980.
    // In proportion, 5000 x 30000 is divided by 3, and 1666.7 is rounded to 1667. When both flags
    // are set, the fixed size wins and each side is cut by itself.
    struct Case {
        bool fixed, fit;
        int32_t width, height, marginX, marginY;
        int32_t expectW, expectH;
    } cases[] = {
        {true, false, 10000, 500, 0, 0, 10000, 500},     // at the limit: unchanged
        {true, false, 10001, 500, 0, 0, 10000, 500},     // one over
        {true, false, 9990, 600, 20, 0, 9980, 600},      // the margin counts
        {false, false, 9, 10, 0, 0, 10, 10},             // one under, and at the least
        {false, false, -5, 0, 0, 0, 10, 10},
        {false, true, 20000, 10000, 0, 0, 10000, 5000},  // in proportion
        {false, true, 5000, 30000, 0, 0, 1667, 10000},
        {true, true, 20000, 10000, 0, 0, 10000, 10000},  // a fixed size is no proportion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TMapSettingsRec s{};
        s.FixedSize = c.fixed;
        s.FitToExtract = c.fit;
        s.MapWidth = c.width;
        s.MapHeight = c.height;
        s.MarginX = c.marginX;
        s.MarginY = c.marginY;
        KeepMapSizeInLimits(s);
        EXPECT_EQ(s.MapWidth, c.expectW);
        EXPECT_EQ(s.MapHeight, c.expectH);
        // Just the map gives way; the margin stays as it was set.
        EXPECT_EQ(s.MarginX, c.marginX);
    }
}

TEST_F(MainWindowTest, FileNewDrawsTheSizeTypedInItsDialog)
{
    // With both flags cleared there is no question about saving, which would come up before the
    // dialog and block the test.
    ProcessManager->Modified = 0;
    ProcessManager->ModifiedForAsking = 0;
    bool typed = false;
    // The dialog must open with the size following the extract, because the test types a width
    // alone and expects the height to come from it.
    TypeIntoNewMapDialog(3000, typed, [](TMapSizeFrame& frame) {
        EXPECT_TRUE(frame.FitSizeToExtractRadioButton->isChecked());
    });
    form->Action("FileNewAction")->trigger();
    // Tells whether the dialog was reached and took the width; the sizes below mean nothing
    // without it.
    ASSERT_TRUE(typed);
    const TMapSettingsRec& s = CurrentMapSettings().Rec;
    // The whole world follows its 2:1 extract.
    EXPECT_EQ(s.MapWidth + s.MarginX, 3000);
    EXPECT_EQ(s.MapHeight + s.MarginY, 1500);
    EXPECT_EQ(form->MapImage().BitmapWidth(), 3000);
    EXPECT_EQ(form->StatusFrame->MapSizePanel->text(), "3000 x 1500");
}

TEST_F(MainWindowTest, AFileNewWhoseDrawingIsCancelledKeepsTheUndoHistory)
{
    Mode("ModeSymbolAction");
    Click(140, 120);
    const int32_t steps = WorkList->Count();
    // There must be something to lose, or an unchanged count would prove nothing.
    ASSERT_GT(steps, 0);
    ProcessManager->Modified = 0;
    ProcessManager->ModifiedForAsking = 0;
    form->NewMapDialog = [](TMapSettingsHolder&) { return true; };
    QTimer watch;
    watch.setInterval(0);
    // Cancels as soon as a drawing is seen, without waiting for the progress window.
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (ProcessManager->MapDrawing)
            ProcessManager->Cancelled = 1;
    });
    watch.start();
    form->Action("FileNewAction")->trigger();
    // Stopped before the second File > New, which has to draw to its end.
    watch.stop();
    EXPECT_EQ(WorkList->Count(), steps);
    EXPECT_TRUE(form->Action("EditUndoAction")->isEnabled());
    // Drawn, the new map starts without history.
    form->Action("FileNewAction")->trigger();
    EXPECT_EQ(WorkList->Count(), 0);
}

// Goes through File > New three times on one named, unsaved map: cancelled, failing and drawn. The
// first two must leave name, objects, history and caption alone; the third shows that the same
// road replaces them when the drawing succeeds.
TEST_F(MainWindowTest, CancelOrFailureOfADrawingThatReplacesTheMapKeepsThePreviousMapWhole)
{
    auto headless = std::make_unique<THeadlessMessageBoxes>();
    THeadlessMessageBoxes* boxes = headless.get();
    AppServices().ReplaceMessageBoxes(std::move(headless));
    // A named map with two objects, each placed as one step, not saved.
    Mode("ModeSymbolAction");
    Click(140, 120);
    Mode("ModeTextAction");
    Click(260, 90);
    ASSERT_EQ(MapObjects->Count(), 2);
    // One step for each object, so the undo further down can be followed one object at a time.
    ASSERT_EQ(WorkList->Count(), 2);
    MapFileName = "Harbour";
    form->UpdateMainCaption();
    const TMapState before = StateOf(*form);
    ASSERT_TRUE(before.modifiedForAsking);
    ASSERT_NE(before.caption.find("Harbour"), std::string::npos);
    // Kept to see whether a new map that was not drawn used up a number.
    const int32_t counter = NewMapCounter;

    auto* display = dynamic_cast<TQtProgressDisplay*>(&KartenZeichnenInfoFenster->Display());
    ASSERT_NE(display, nullptr);
    TNewMapForm& dialog = NewMapForm();
    // The real dialog: a width typed in, large enough for the drawing to report on its way.
    bool typed = false;
    // Cancel clicked in the progress window of the main drawing, not the dialog's preview.
    int reports = 0;
    bool clicked = false, cancelling = true;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The dialog draws a preview of its own, so reports count only once it has closed. The
        // cancelling flag silences the watcher for the later drawings, which must not be cut
        // short.
        if (!cancelling || clicked || !ProcessManager->MapDrawing || !display->isVisible() || dialog.isVisible())
            return;
        if (++reports < 3)
            return;
        QTest::mouseClick(display->CancelButton(), Qt::LeftButton);
        clicked = true;
    });
    watch.start();

    // File > New, No to "save?", the dialog's OK, then Cancel while the new map draws.
    boxes->Answers = {TMessageAnswer::No};
    // Arranged before the trigger, which runs the question, the dialog and the drawing before it
    // returns.
    TypeIntoNewMapDialog(2400, typed);
    form->Action("FileNewAction")->trigger();
    ASSERT_TRUE(typed);
    ASSERT_TRUE(clicked) << reports << " reports";
    ExpectSameMap(before, StateOf(*form));
    EXPECT_EQ(NewMapCounter, counter);   // no name was used up
    // Undo still takes back the text, then the symbol.
    form->Action("EditUndoAction")->trigger();
    EXPECT_EQ(MapObjects->Count(), 1);
    form->Action("EditRedoAction")->trigger();
    EXPECT_EQ(MapObjects->Count(), 2);
    // Undo and redo may have changed more than the objects, so the next part is compared with the
    // state as it is now.
    const TMapState redone = StateOf(*form);

    // The drawing fails after the view was given the new map's items.
    cancelling = false;
    // Held by a pointer so that the failure can be ended right after the command; the third
    // drawing has to succeed.
    auto failing = std::make_unique<TFailingHandOver>();
    const size_t shown = boxes->Shown.size();
    boxes->Answers = {TMessageAnswer::No};
    // Cleared before each round, otherwise the true from the previous dialog would hide one that
    // was not filled in.
    typed = false;
    TypeIntoNewMapDialog(2400, typed);
    form->Action("FileNewAction")->trigger();
    failing.reset();
    ASSERT_TRUE(typed);
    // The question to save, then the drawing's error.
    ASSERT_EQ(boxes->Shown.size(), shown + 2);
    EXPECT_EQ(boxes->Shown.back().Kind, TMessageKind::Error);
    TMapState failed = StateOf(*form);
    failed.width = redone.width;   // what the view shows after a failure is the drawing's own affair
    ExpectSameMap(redone, failed);

    // Drawn, the new map has its new name, no objects and no history.
    boxes->Answers = {TMessageAnswer::No};
    typed = false;
    TypeIntoNewMapDialog(2400, typed);
    form->Action("FileNewAction")->trigger();
    ASSERT_TRUE(typed);
    watch.stop();
    const TMapState drawn = StateOf(*form);
    EXPECT_TRUE(drawn.ids.empty());
    EXPECT_EQ(form->MapImage().ObjectCount(), 0);
    EXPECT_EQ(drawn.steps, 0);
    EXPECT_EQ(drawn.width, 2400);
    // The name uses the number that was current before the command, and the counter moves on by
    // one only now that the map exists.
    EXPECT_EQ(drawn.name, Translate("steNewMapName") + std::to_string(counter));
    EXPECT_NE(drawn.caption.find(drawn.name), std::string::npos);
    EXPECT_EQ(NewMapCounter, counter + 1);
}

TEST_F(MainWindowTest, F1OpensTheHelpContentsInTheMainWindowAndItsTopicInThePrintWindow)
{
    THelp& help = AppServices().Help();
    // The count is compared with its value at the start, so earlier requests do not matter.
    const int contents = help.ContentsRequests;
    form->activateWindow();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F1);
    EXPECT_EQ(help.ContentsRequests, contents + 1);
    // The main window asks for the contents and not for a topic, so no context is recorded.
    EXPECT_TRUE(help.Contexts.empty());

    TDruckFenster print(form);
    print.show();
    QApplication::processEvents();
    print.activateWindow();
    QTest::keyClick(&print, Qt::Key_F1);
    ASSERT_EQ(help.Contexts.size(), 1u);
    // The print window asks for its own topic, number 30, and leaves the count of contents
    // requests as it was.
    EXPECT_EQ(help.Contexts.back(), 30);
    EXPECT_EQ(help.ContentsRequests, contents + 1);
}

TEST_F(MainWindowTest, HelpAskedForInAModalDialogComesUpInFrontOfItAndOnTheScreen)
{
    auto* viewer = dynamic_cast<TQtHelpViewer*>(&AppServices().Help().Viewer());
    ASSERT_NE(viewer, nullptr);
    TNewMapForm& dialog = NewMapForm();
    // Cleared so that File > New goes straight to its dialog without asking about saving.
    ProcessManager->Modified = 0;
    ProcessManager->ModifiedForAsking = 0;
    bool checked = false;
    // Runs inside the dialog's event loop, because the help window has to be tried while the
    // dialog is modal.
    WhenShown(&dialog, [&] {
        // Far off to the right, as a window the user once dragged away.
        viewer->move(QGuiApplication::primaryScreen()->availableGeometry().right() - 20, 40);
        QTest::mouseClick(dialog.HelpButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(viewer->isVisible());
        ASSERT_NE(viewer->windowHandle(), nullptr);
        // Owned by the dialog, so the dialog's modality does not block it.
        EXPECT_EQ(viewer->windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_TRUE(viewer->isEnabled());
        // The whole frame must lie on the screen, although the window was moved almost past its
        // right edge before help was asked for.
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(viewer->frameGeometry()));
        // Set as the last step but one, so the check after the command shows that the lambda was
        // reached and not left early.
        checked = true;
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
    });
    form->Action("FileNewAction")->trigger();
    EXPECT_TRUE(checked);
    viewer->hide();
}

TEST_F(MainWindowTest, CopyCompleteMapCopiesTheFlattenedMapWithoutTheEditMarkers)
{
    // A clipboard in memory keeps the test away from the desktop's. It is a local object, so the
    // service pointer is cleared before it goes out of scope.
    MemoryClipboard clipboard;
    SetClipboardService(&clipboard);
    // A path in edit mode shows its polyline and point markers in the view.
    Mode("ModePathNewAction");
    Click(60, 200);
    Click(260, 120);
    ASSERT_EQ(form->ToolMode(), ToolPathEdit);
    // The view's picture with the markers is the counter-example: the copy must differ from it.
    const QImage shown = ViewPicture(*form);
    // Makes the expected picture the way the command should, and clears the map copy again so that
    // the command starts without it.
    RenderMapCopy(*form);
    const QImage flattened = RasterToQImage(form->MapImageCopy().Bitmap());
    ClearMapCopy(*form);
    form->Action("EditCopyMapAction")->trigger();
    // Images of different pixel formats do not compare as equal, so the pictures are brought to
    // one format first.
    const QImage copied = clipboard.Image().convertToFormat(flattened.format());
    SetClipboardService(nullptr);
    ASSERT_FALSE(copied.isNull());
    EXPECT_TRUE(copied == flattened);
    // The copy is not the view as it stands.
    EXPECT_FALSE(copied == shown.convertToFormat(flattened.format()));
    // Copying must not end the editing of the path: the tool is still the one from before.
    EXPECT_EQ(form->ToolMode(), ToolPathEdit);
}

TEST_F(MainWindowTest, ThePropertyWindowsKindLabelIsCentredInAFixedWidth)
{
    TSmoothLabel3D& label = *form->ObjectPropertyForm->ObjectTypeLabel;
    EXPECT_EQ(label.Alignment(), TLabelAlignment::taCenter);
    EXPECT_FALSE(label.AutoSize());
    EXPECT_TRUE(label.Transparent());
    EXPECT_EQ(label.LabelFont().pixelSize(), 19);
    EXPECT_TRUE(label.Font3D().Antialiasing());
    // A short and a long kind name leave the label where the layout put it.
    Mode("ModeSymbolAction");
    Click(140, 120);
    QApplication::processEvents();
    // Taken while the first kind name is shown. With automatic sizing off, the other name must not
    // move or widen the label.
    const QRect placed = label.geometry();
    QImage picture(label.size(), QImage::Format_ARGB32);
    // Draws into a picture of the label's size without needing the screen; doing so again after
    // the second name lays out the text anew.
    label.PaintTo(picture);
    Mode("ModeTextAction");
    Click(300, 120);
    QApplication::processEvents();
    label.PaintTo(picture);
    EXPECT_EQ(label.geometry(), placed);
    const std::vector<TSmoothLabel3D::TLaidLine> lines = label.LayoutLines();
    ASSERT_EQ(lines.size(), 1u);
    // A centred line is stored by its middle. Half of an odd width is rounded to the even
    // neighbour under the usual rounding mode: a width of 101 gives 50.5 and then 50.
    EXPECT_EQ(lines[0].X, int32_t(std::nearbyint(label.width() / 2.0)));
}

TEST_F(MainWindowTest, APictureThatCannotBeLoadedIsReportedAndNothingIsPlaced)
{
    // The services become the owner on the next line; the raw pointer is kept to read the
    // messages.
    auto* boxes = new THeadlessMessageBoxes;
    AppServices().ReplaceMessageBoxes(std::unique_ptr<TMessageBoxes>(boxes));
    picturePath = QString::fromStdString(folder.Root() + "/notes.png");
    QFile file(picturePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name promises a PNG but the content is plain text, so the failure comes from loading and
    // not from a missing file.
    file.write("these are no pixels");
    file.close();
    Mode("ModePictureAction");
    Click(250, 150);
    EXPECT_EQ(CountKind(KindPicture), 0);
    ASSERT_EQ(boxes->Shown.size(), 1u);
    EXPECT_EQ(boxes->Shown[0].Kind, TMessageKind::Error);
    // The message has to name the file, so the user can tell which one failed.
    EXPECT_NE(boxes->Shown[0].Text.find("notes.png"), std::string::npos);
}

TEST_F(MainWindowTest, TheStyleDialogsOpenCentredOnTheMainWindow)
{
    // A small main window away from the screen's centre.
    PlaceMainWindow(form, 45);
    QApplication::processEvents();
    // Taken after the events have run, when the window has its final place. Each dialog is
    // measured against this point.
    const QPoint centre = form->frameGeometry().center();
    // Runs one dialog and looks at it while it is modal. Counting the visits shows that exactly
    // one dialog came up; with none, the position would not have been checked at all.
    const auto expectCentred = [&](const char* what, const std::function<void()>& run) {
        SCOPED_TRACE(what);
        int seen = 0;
        WhileModal(run, [&](QWidget* w) {
            ++seen;
            // Centred at the size it shows with, moved onto the screen where it would leave it.
            const QRect frame = w->frameGeometry();
            const QRect area = w->screen()->availableGeometry();
            // QRect's right edge is left + width - 1, hence the added 1. On an area from 0 to 999
            // a frame 300 wide can start at 700 at most.
            const int x = std::clamp(centre.x() - frame.width() / 2, area.left(), area.right() + 1 - frame.width());
            const int y = std::clamp(centre.y() - frame.height() / 2, area.top(), area.bottom() + 1 - frame.height());
            // Up to 2 pixels, both directions added together, are allowed for the rounding when
            // sizes are halved.
            EXPECT_LE((frame.topLeft() - QPoint(x, y)).manhattanLength(), 2)
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << ", expected at "
                << x << "," << y;
            return false;
        });
        EXPECT_EQ(seen, 1);
    };
    // The records for text and symbol are filled with their starting values before the dialogs get
    // them; the picture and the path are passed as constructed.
    TTextArtRec text{};
    InitTextArt(text);
    text.Text.set("Ormelind");
    TTextAuswahlDialog textDialog;
    expectCentred("text style", [&] { textDialog.Execute(text, false); });
    TSymbolArt symbol;
    InitSymbolArt(symbol.Rec);
    TSymbolAuswahlDialog symbolDialog;
    expectCentred("symbol style", [&] { symbolDialog.Execute(symbol, false); });
    TBild picture;
    TBildAuswahlDialog pictureDialog;
    expectCentred("picture style", [&] { pictureDialog.Execute(picture); });
    TPath path;
    TPathAuswahlDialog pathDialog;
    expectCentred("path style", [&] { pathDialog.Execute(path); });
}
