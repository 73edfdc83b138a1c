#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "platform/widgets/BMSpinEdit.h"
#include "platform/SpinEditText.h"

using namespace spinedit;

TEST(SpinEditText, FormatTable)
{
    struct {
        double value;
        int precision;
        const char* unit;
        const char* text;
    } const cases[] = {
        {55.4, 0, "%", "55 %"},
        {55.5, 0, "", "56"},
        {2.5, 2, "px", "2.50 px"},
        {1.0 / 3, 6, "", "0.333333"},
        {1.0 / 3, 9, "", "0.333333"},     // precision limited to 6
        {1234.6, -1, "", "1235"},         // four significant digits
        {0.5, -1, "", "0.5"},
        {0.012345, -1, "mm", "0.01235 mm"},
        {12346, -1, "", "1.235E4"},
        {1234.5, -1, "", "1234"},         // a tie goes to the even digit
        {0.000001, -1, "", "1E-6"},
        {0, -1, "", "0"},
        {-0.001, 1, "", "0.0"},           // no "-0.0"
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value, c.precision, c.unit), c.text) << c.value << " " << c.precision;
    EXPECT_EQ(FormatValue(2.5, 1, "", ','), "2,5");
}

TEST(SpinEditText, ParseTable)
{
    struct {
        const char* text;
        const char* unit;
        std::optional<double> value;
    } const cases[] = {
        {"55 %", "%", 55},
        {"55%", "%", 55},
        {"12a", "", 12},          // one stray letter is a separator with a 0 behind it
        {"12ab", "", std::nullopt},  // two in a row: unreadable
        {"", "", 0},
        {"-", "", 0},
        {"-3.5", "", -3.5},
        {".5", "", 0.5},
        {"1 2", "", 12},          // blanks go
        {"7 px", "px", 7},
        {"7 cm", "px", 7},        // a blank ends the number when the unit is not there
        {"%5", "%", 0.5},         // a unit at the start is a stray character
        {"3-", "", std::nullopt},
        {"1,5", "", 1.5},         // a stray comma is the separator
    };
    for (const auto& c : cases) {
        const std::optional<double> got = ParseValue(c.text, c.unit);
        if (c.value)
            EXPECT_EQ(got, c.value) << c.text;
        else
            EXPECT_FALSE(got.has_value()) << c.text << " gave " << got.value_or(-999);
    }
    EXPECT_EQ(ParseValue("2,25 %", "%", ','), 2.25);
}

TEST(SpinEditText, StepsLimitsAndTheGauge)
{
    EXPECT_EQ(StepDown(0.05, 0.1, 0), 0.0);  // from min + half an increment to min
    EXPECT_EQ(StepUp(3.95, 0.1, 4), 4.0);
    EXPECT_EQ(StepUp(1, 0.1, 4), 1.1);
    EXPECT_EQ(LimitValue(500, 0, 100), 100);
    EXPECT_EQ(LimitValue(-5, 0, 100), 0);
    EXPECT_EQ(LimitValue(500, 7, 7), 500);  // equal bounds: no limit

    const TGaugeRange range = GaugeRange(0, 0, 10, 20);
    EXPECT_EQ(range.Start, 10);
    EXPECT_EQ(GaugeRange(-1, 1, 10, 20).Start, -1);
    EXPECT_EQ(GaugeValueAt(0, 102, range, 0), 10.0);  // the left end is the start
    EXPECT_EQ(GaugeValueAt(100, 102, range, 0), 20.0);
    for (int x = 0; x < 100; x += 7) {
        const double v = *GaugeValueAt(x, 102, range, 0.5);
        EXPECT_EQ(v, std::nearbyint(v * 2) / 2) << x;
    }
    EXPECT_FALSE(GaugeValueAt(5, 102, GaugeRange(0, 0, 5, 5), 0).has_value());

    EXPECT_EQ(GaugeBarEnd(10, 101, range), 1);
    EXPECT_EQ(GaugeBarEnd(20, 101, range), 101);
    EXPECT_EQ(GaugeBarEnd(99, 101, range), 101);  // at most the width
    EXPECT_EQ(GaugeColour(10, range, 0, 0x000000, 0xFF0000), 0x000000u);
    EXPECT_EQ(GaugeColour(20, range, 0, 0x000000, 0xFF0000), 0xFF0000u);
    EXPECT_EQ(GaugeColour(15, range, 0, 0x000000, 0x0000FE), 0x00007Fu);
    // Around a centre the colour grows both ways from it.
    EXPECT_EQ(GaugeColour(15, range, 15, 0x000000, 0xFF0000), 0x000000u);
    EXPECT_EQ(GaugeColour(10, range, 15, 0x000000, 0xFF0000), 0xFF0000u);

    EXPECT_EQ(TrackPosition(15, range, false), 500);
    EXPECT_EQ(TrackPosition(12, range, true), 800);
    EXPECT_EQ(TrackPosition(99, range, false), 1000);
    EXPECT_EQ(TrackValue(250, 0, 4, false, 0), 1.0);
    EXPECT_EQ(TrackValue(250, 0, 4, true, 0), 3.0);
    EXPECT_EQ(TrackValue(260, 0, 4, false, 0.5), 1.0);
}

TEST(BMSpinEdit, TheControlShowsLimitsAndStepsItsValue)
{
    TBMSpinEdit spin;
    spin.SetRange(0, 100);
    spin.SetPrecision(0);
    spin.SetValueUnit("%");
    QSignalSpy changed(&spin, &TBMSpinEdit::Changed);
    spin.SetValue(55.4);
    EXPECT_EQ(spin.Text(), "55 %");
    EXPECT_EQ(changed.count(), 1);
    spin.SetValue(150);
    EXPECT_EQ(spin.Text(), "100 %");
    spin.StepUp();
    EXPECT_EQ(spin.Value(), 100);
    spin.StepDown();
    EXPECT_EQ(spin.Value(), 99);

    // An unreadable text shows and gives the minimum.
    spin.Edit()->setText("1xx");
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(spin.Text(), "0 %");

    // While loading, nothing is announced.
    changed.clear();
    spin.Loading = true;
    spin.SetValue(20);
    EXPECT_EQ(changed.count(), 0);
    spin.Loading = false;

    // The arrow keys step.
    spin.show();
    QTest::keyClick(spin.Edit(), Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 21);
    QTest::keyClick(spin.Edit(), Qt::Key_Down);
    QTest::keyClick(spin.Edit(), Qt::Key_Down);
    EXPECT_EQ(spin.Value(), 19);

    // The gauge's left end is the minimum, dragging right raises it.
    spin.IncrementGauge = 10;
    QTest::mousePress(spin.Gauge(), Qt::LeftButton, {}, QPoint(0, 2));
    EXPECT_EQ(spin.Value(), 0);
    QTest::mouseMove(spin.Gauge(), QPoint(spin.Gauge()->width() / 2, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(spin.Gauge()->width() / 2, 2), spin.Gauge()->mapToGlobal(QPointF(spin.Gauge()->width() / 2, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(spin.Gauge(), &move);
    QTest::mouseRelease(spin.Gauge(), Qt::LeftButton, {}, QPoint(spin.Gauge()->width() / 2, 2));
    EXPECT_EQ(spin.Value(), 50);

    // The pop-up track bar opens at the value and sets it.
    spin.DropDown();
    EXPECT_TRUE(spin.Popup()->isVisible());
    EXPECT_EQ(spin.Popup()->TrackBar()->value(), 500);
    EXPECT_EQ(spin.Popup()->width(), 150);
    spin.SetFromTrack(250);
    EXPECT_EQ(spin.Value(), 20);  // 25 rounded to the gauge's increment of 10, ties to even
    spin.CloseUp();
    EXPECT_FALSE(spin.Popup()->isVisible());
}

TEST(BMSpinEdit, TypingAValueWithAUnitIsLimitedAtOnce)
{
    TBMSpinEdit spin;
    spin.SetRange(0, 4);
    spin.SetPrecision(1);
    spin.SetValueUnit("mm");
    spin.SetText("7");
    EXPECT_EQ(spin.Text(), "4.0 mm");
    // While the user clears the field to type anew, painting the gauge leaves the text alone.
    spin.show();
    spin.Edit()->clear();
    spin.Gauge()->repaint();
    EXPECT_EQ(spin.Text(), "");
    EXPECT_EQ(spin.ShownValue(), 0);
    spin.SetText("");
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(spin.Text(), "0.0 mm");
    // A new range limits the value at once.
    spin.SetMinValue(1);
    EXPECT_EQ(spin.Text(), "1.0 mm");
    spin.SetValue(3);
    spin.SetMaxValue(2);
    EXPECT_EQ(spin.Text(), "2.0 mm");
}

TEST(BMSpinEdit, ThePopUpTrackBarFollowsTheMouseAndClosesOnRelease)
{
    for (const auto orientation : {TBMSpinEdit::TOrientation::Horizontal, TBMSpinEdit::TOrientation::Vertical}) {
        TBMSpinEdit spin;
        spin.SetRange(0, 10);
        spin.SetPrecision(1);
        spin.TrackBarOrientation = orientation;
        spin.SetTrackBarWidth(400);  // limited to 300
        spin.show();
        spin.DropDown();
        TPopupForm* popup = spin.Popup();
        ASSERT_TRUE(popup->isVisible());
        const bool vertical = orientation == TBMSpinEdit::TOrientation::Vertical;
        EXPECT_EQ(vertical ? popup->height() : popup->width(), 300);
        // The ends of the channel are positions 0 and 1000; a vertical bar has the maximum at the top.
        const QPoint first = vertical ? QPoint(popup->width() / 2, 0) : QPoint(0, popup->height() / 2);
        const QPoint last = vertical ? QPoint(popup->width() / 2, popup->height() - 1) : QPoint(popup->width() - 1, popup->height() / 2);
        EXPECT_EQ(popup->PositionAt(first), 0);
        EXPECT_EQ(popup->PositionAt(last), 1000);
        QMouseEvent move(QEvent::MouseMove, QPointF(last), popup->mapToGlobal(QPointF(last)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
        EXPECT_EQ(spin.Value(), vertical ? 0 : 10);
        QTest::mouseRelease(popup, Qt::LeftButton, {}, last);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(spin.DropButton()->isDown());
    }
}
