#pragma once
// The progress window as a small Qt dialog: a raised frame with the percentage
// and the segment text, a download label and bar, and the Cancel button below.
// It is a window of its own over the window the drawing runs for (its owner):
// that window is disabled while it draws, the progress window and Cancel not.
#include "platform/ProgressDisplay.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TQtProgressDisplay : public QDialog, public TProgressDisplay {
    Q_OBJECT
public:
    explicit TQtProgressDisplay(QWidget* owner = nullptr);

    void SetCaption(const std::string& text) override;
    void SetCancelText(const std::string& text) override;
    void SetDownloadLabel(const std::string& text) override;
    void SetPercentLabel(const std::string& text) override;
    void SetSegmentLabel(const std::string& text) override;
    void SetCancelEnabled(bool enabled) override;
    void SetCancelShown(bool shown) override;
    void SetDownloadVisible(bool visible) override;
    void SetDownloadPosition(int percent) override;
    void ShowWindow() override;
    void HideWindow() override;
    bool IsWindowVisible() const override;
    void SetCancelHandler(std::function<void()> handler) override;

    QPushButton* CancelButton() const { return cancelButton_; }
    QWidget* Owner() const { return owner_; }

protected:
    // Closing by the window manager or Esc must not hide the window behind the drawing's back.
    void reject() override {}

private:
    QFrame* outerBevel_;
    QLabel* percentLabel_;
    QLabel* segmentLabel_;
    QLabel* downloadLabel_;
    QProgressBar* downloadBar_;
    QPushButton* cancelButton_;
    std::function<void()> cancelHandler_;
    QPointer<QWidget> owner_;
};
