/*
 * Checks the main window's helpers on two levels: layout arithmetic on plain sizes, which needs no
 * window, and functions that work on live Qt widgets. The layout tests change one input struct
 * step by step and compare the rectangles that come out. The widget tests build small windows on
 * the stack and look at icons, enabled states and colours afterwards. The colour combo test also
 * fills the global locale table and language, and clears both again before it goes on.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "editor/WindowLayout.h"
#include "editor/WindowManagement.h"
#include "platform/widgets/ColorPickCombo.h"

TEST(WindowLayout, BarsAndViewFollowTheirCheckMarks)
{
    TMainWindowLayoutIn in;
    in.Client = QSize(800, 600);
    in.StandardBarHeight = 30;
    in.ToolBarWidth = 40;
    in.StatusBarHeight = 20;
    TMainWindowLayout out = LayoutMainWindow(in);
    // The bars cut up the 800 x 600 client: the status bar starts at 600 - 20 = 580, the tool bar
    // is 580 - 30 = 550 high, and the view is 800 - 40 = 760 wide.
    EXPECT_EQ(out.StatusFrame, QRect(0, 580, 800, 20));
    EXPECT_EQ(out.InfoPanelWidth, 480);
    EXPECT_EQ(out.ToolBar, QRect(0, 30, 40, 550));
    EXPECT_EQ(out.MapView, QRect(40, 30, 760, 550));

    // Without the status bar the view reaches the bottom, the tool bar still ends
    // where the status bar would start.
    in.StatusBarVisible = false;
    out = LayoutMainWindow(in);
    EXPECT_EQ(out.MapView, QRect(40, 30, 760, 570));
    // QRect::bottom() is top + height - 1, here 579, hence the + 1.
    EXPECT_EQ(out.ToolBar.bottom() + 1, 580);

    in.StandardBarVisible = false;
    in.ToolBarVisible = false;
    out = LayoutMainWindow(in);
    // The status bar is still hidden from the step before, so nothing is left to take space from
    // the view.
    EXPECT_EQ(out.MapView, QRect(0, 0, 800, 600));
}

TEST(WindowLayout, ScrollBarMarginsOnlyWhereTheMapDoesNotFit)
{
    const QSize view(504, 304);  // 500 x 300 available
    EXPECT_EQ(HorzScrollBarMargin(view, 510, 300), 24);
    EXPECT_EQ(VertScrollBarMargin(view, 510, 300), 0);
    // A map exactly as wide as the available space still fits.
    EXPECT_EQ(HorzScrollBarMargin(view, 500, 300), 0);
    // Too high: the width is compared with the whole client width.
    EXPECT_EQ(HorzScrollBarMargin(view, 503, 400), 0);
    // 503 was more than the available 500 but within the client's 504, so it got no margin; 505
    // exceeds both.
    EXPECT_EQ(HorzScrollBarMargin(view, 505, 400), 24);
    EXPECT_EQ(VertScrollBarMargin(view, 505, 400), 24);
}

TEST(WindowManagement, ToolButtonsGetTheirPicturesByName)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (const QString& name : ToolButtonNames()) {
        auto* b = new QToolButton(&window);
        b->setObjectName(name);
        layout->addWidget(b);
    }
    EXPECT_EQ(ToolButtonNames().size(), 26);
    EXPECT_EQ(LoadToolButtonGlyphs(&window), 26);
    for (QToolButton* b : window.findChildren<QToolButton*>())
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();

    QToolButton other;
    LoadButtonGlyph(&other, "newbutton");  // names ignore case
    EXPECT_FALSE(other.icon().isNull());
    QToolButton unknown;
    LoadButtonGlyph(&unknown, "NoSuchButton");
    // An unknown name leaves the button without an icon and raises nothing.
    EXPECT_TRUE(unknown.icon().isNull());
}

TEST(WindowManagement, EnableFrameControlsGreysTheFramesControlsOnly)
{
    QWidget frame;
    auto* label = new QLabel("x", &frame);
    auto* check = new QCheckBox(&frame);
    auto* combo = new QComboBox(&frame);
    auto* colours = new TColorPickCombo(&frame);
    auto* button = new QPushButton(&frame);
    auto* slider = new QSlider(&frame);
    auto* shape = new QFrame(&frame);
    auto* edit = new QLineEdit(&frame);
    EnableFrameControls(&frame, false);
    // The list type is spelled out because the pointers have different classes and no common type
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{label, check, combo, colours, button, slider, shape})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // A line edit is not among the kinds the call handles, so it stays enabled.
    EXPECT_TRUE(edit->isEnabled());
    EnableFrameControls(&frame, true);
    EXPECT_TRUE(colours->isEnabled());
}

TEST(ColorPickCombo, StandardColoursOtherColoursAndCustomColours)
{
    TColorPickCombo combo;
    EXPECT_EQ(combo.count(), TColorPickCombo::StandardColors().size() + 1);
    combo.SetSelectedColor(QColor(255, 0, 0));
    EXPECT_EQ(combo.itemData(combo.currentIndex()).value<QColor>(), QColor(255, 0, 0));

    // The last entry asks for another colour; Cancel keeps the colour.
    QColor answer(12, 34, 56);
    combo.AskColor = [&](const QColor&, QWidget*) { return answer; };
    // Qt sends activated only for a user's choice, so the test emits it itself.
    emit combo.activated(combo.count() - 1);
    EXPECT_EQ(combo.SelectedColor(), QColor(12, 34, 56));
    // A default QColor is invalid, which is also what Qt's colour dialog returns on Cancel.
    answer = QColor();
    emit combo.activated(combo.count() - 1);
    EXPECT_EQ(combo.SelectedColor(), QColor(12, 34, 56));
    EXPECT_EQ(combo.currentText(), "#0C2238");

    // The other-colours text is localised with the window.
    LocaleTable = {{"steOtherColors", "Weitere Farben ...", "More colours ..."}};
    Language = 1;
    QWidget window;
    auto* c = new TColorPickCombo(&window);
    c->SetSelectedColor(QColor(0, 0, 255));
    LocalizeForm(&window);
    EXPECT_EQ(c->OtherButtonCaption(), "Weitere Farben ...");
    // Localising keeps the chosen colour shown.
    EXPECT_EQ(c->itemData(c->currentIndex()).value<QColor>(), QColor(0, 0, 255));
    LocaleTable.clear();
    Language = 0;

    // 16 custom colours kept.
    QStringList custom;
    // Each %1 takes the same two hex digits: i = 1 gives 101010, i = 15 gives F0F0F0.
    for (int i = 0; i < 16; ++i)
        custom << QString("%1%1%1").arg(i * 16, 2, 16, QChar('0')).toUpper();
    TColorPickCombo::SetCustomColors(custom);
    EXPECT_EQ(TColorPickCombo::CustomColors(), custom);
}
