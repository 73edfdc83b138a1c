/*
 * Paints the caption's gradient and button glyphs in code and positions the label and both buttons
 * by hand on every resize. The label fills the whole panel and the buttons are its siblings on top
 * of it, so their stacking order matters. A double click on the label leaves the bar as a signal.
 */
#include "studio/Captions.h"

#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonSize = 18;

// The two caption glyphs: one large window, or two overlapping small ones.
QIcon CaptionGlyph(bool restore)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    if (!restore) {
        // A one pixel pen makes drawRect cover one pixel more than the given size: 9 by 9 spans
        // pixels 1 to 10, matching the 10 wide title strip.
        p.drawRect(1, 1, 9, 9);
        p.fillRect(1, 1, 10, 3, Qt::black);
    } else {
        p.drawRect(4, 1, 6, 6);
        p.fillRect(4, 1, 7, 2, Qt::black);
        // Blanks the part of the back window that the front one hides. The fill is one column
        // wider than the front window's 7 pixels, which leaves a white gap between the two.
        p.fillRect(1, 4, 8, 7, Qt::white);
        p.drawRect(1, 4, 6, 6);
        p.fillRect(1, 4, 7, 2, Qt::black);
    }
    return QIcon(pixmap);
}

} // namespace

TGradientLabel::TGradientLabel(QWidget* parent) : QLabel(parent)
{
    QFont f("Arial");
    f.setPixelSize(15);
    f.setBold(true);
    setFont(f);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(6);
}

void TGradientLabel::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end before QLabel opens its own, as a widget takes one painter at a
        // time; the inner block sees to that. The text then lands on top of the gradient.
        QPainter p(this);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, palette().color(QPalette::Dark));
        gradient.setColorAt(1, palette().color(QPalette::Button));
        p.fillRect(rect(), gradient);
    }
    QLabel::paintEvent(event);
}

void TGradientLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

TCaptionFrame::TCaptionFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("CaptionFrame");
    setFixedHeight(26);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    layout->addWidget(Panel);
    GradientLabel = new TGradientLabel(Panel);
    GradientLabel->setObjectName("GradientLabel");
    auto makeButton = [this](const char* name, bool restore) {
        auto* b = new QToolButton(Panel);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setFixedSize(kButtonSize, kButtonSize);
        b->setIcon(CaptionGlyph(restore));
        return b;
    };
    MaximizeButton = makeButton("MaximizeButton", false);
    RestoreButton = makeButton("RestoreButton", true);
    RestoreButton->setEnabled(false);
}

void TCaptionFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

void TCaptionFrame::FrameResize()
{
    // Set directly, so the sizes read below are current even if the layout has not run yet.
    Panel->setGeometry(rect());
    GradientLabel->setGeometry(Panel->rect());
    // With a height of 26 the margin is (26 - 18) / 2 = 4. On a frameless panel 200 wide, Maximize
    // then sits at x = 178 and Restore at 160.
    const int top = (Panel->height() - kButtonSize) / 2;
    // The same margin to the right as above.
    MaximizeButton->move(Panel->width() - kButtonSize - Panel->frameWidth() - top, top);
    RestoreButton->move(MaximizeButton->x() - kButtonSize, top);
    MaximizeButton->raise();
    RestoreButton->raise();
}
