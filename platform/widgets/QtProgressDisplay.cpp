/*
 * Builds a narrow progress dialog and passes captions, labels and percentages on to its child
 * widgets. The constructor registers it as a work window, so message boxes opened while it is
 * visible find it as their owner. ShowWindow sizes it, places it over its owner and gets it
 * painted at once. Cancel clicks go to a handler set from outside, and HideWindow takes the dialog
 * away again.
 */
#include "platform/widgets/QtProgressDisplay.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/WorkWindows.h"

namespace {
constexpr int ClientWidth = 200;
constexpr int BottomGap = 6;
}

// The dialog gets no Qt parent, since disabling the owner would disable a child too. So the owner
// does not delete it either, and owner_, a QPointer, turns null when the owner is destroyed.
TQtProgressDisplay::TQtProgressDisplay(QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName("KartenZeichnenInfoFenster");
    setModal(false);
    owner_ = owner;
    platform::RegisterWorkWindow(this);

    outerBevel_ = new QFrame(this);
    outerBevel_->setObjectName("OuterBevel");
    outerBevel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* innerBevel = new QFrame(outerBevel_);
    innerBevel->setObjectName("InnerBevel");
    innerBevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    percentLabel_ = new QLabel(innerBevel);
    percentLabel_->setObjectName("FortschrittLabel");
    segmentLabel_ = new QLabel(innerBevel);
    segmentLabel_->setObjectName("FortschrittTextLabel");
    segmentLabel_->setAlignment(Qt::AlignHCenter);
    downloadLabel_ = new QLabel(innerBevel);
    downloadLabel_->setObjectName("DownloadLabel");
    downloadBar_ = new QProgressBar(innerBevel);
    downloadBar_->setObjectName("DownloadBar");
    downloadBar_->setRange(0, 100);
    // Hidden explicitly, so showing the dialog does not bring these two up; SetDownloadVisible
    // does.
    downloadLabel_->hide();
    downloadBar_->hide();

    auto* inner = new QVBoxLayout(innerBevel);
    inner->addWidget(percentLabel_);
    inner->addWidget(segmentLabel_);
    inner->addWidget(downloadLabel_);
    inner->addWidget(downloadBar_);
    auto* outer = new QVBoxLayout(outerBevel_);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(innerBevel);

    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("AbbruchButton");
    // The handler is looked up at the click, so it can be set or replaced after construction, and
    // a click without one does nothing.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (cancelHandler_)
            cancelHandler_();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(BottomGap, BottomGap, BottomGap, BottomGap);
    layout->addWidget(outerBevel_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    // Fixes the width alone; the height still follows the rows that are visible.
    setFixedWidth(ClientWidth);
}

void TQtProgressDisplay::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }
void TQtProgressDisplay::SetCancelText(const std::string& text) { cancelButton_->setText(QString::fromStdString(text)); }
void TQtProgressDisplay::SetDownloadLabel(const std::string& text) { downloadLabel_->setText(QString::fromStdString(text)); }
void TQtProgressDisplay::SetPercentLabel(const std::string& text) { percentLabel_->setText(QString::fromStdString(text)); }
void TQtProgressDisplay::SetSegmentLabel(const std::string& text) { segmentLabel_->setText(QString::fromStdString(text)); }
void TQtProgressDisplay::SetCancelEnabled(bool enabled) { cancelButton_->setEnabled(enabled); }

void TQtProgressDisplay::SetCancelShown(bool shown)
{
    // Without Cancel the window ends a few pixels below the bevel.
    cancelButton_->setVisible(shown);
    // The layout does not shrink a window by itself when a row disappears.
    adjustSize();
}

void TQtProgressDisplay::SetDownloadVisible(bool visible)
{
    downloadLabel_->setVisible(visible);
    downloadBar_->setVisible(visible);
}

// QProgressBar ignores a value outside its range, so 120 would leave the bar where it was.
void TQtProgressDisplay::SetDownloadPosition(int percent) { downloadBar_->setValue(percent); }

void TQtProgressDisplay::ShowWindow()
{
    // Centred on the window the drawing runs for, and painted before the drawing
    // takes the thread.
    QWidget* owner = owner_ ? owner_.data() : QApplication::activeWindow();
    // The size must be settled before centring, which works from the current geometry.
    adjustSize();
    // When the dialog is shown again it can be the active window itself, and a window cannot be
    // its own owner.
    platform::ShowAboveOwner(this, owner == this ? nullptr : owner, true);
    repaint();
    // Delivers the pending show and paint events, but queued input too, so a cancel handler can
    // run inside this call.
    QApplication::processEvents();
}

// hide() does not pass through reject(), which is overridden to do nothing.
void TQtProgressDisplay::HideWindow() { hide(); }
bool TQtProgressDisplay::IsWindowVisible() const { return isVisible(); }
void TQtProgressDisplay::SetCancelHandler(std::function<void()> handler) { cancelHandler_ = std::move(handler); }
