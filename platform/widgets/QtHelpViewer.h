#pragma once
// The help window: a text browser showing our HTML help pages, with Back,
// Forward and Contents buttons above it. It is a top-level window of its own
// (not modal), so the user can keep it open beside a dialog. Links to other
// pages of the help folder open in the window; web links open in the desktop's
// browser.
#include "platform/HelpViewer.h"

#include <QWidget>

class QTextBrowser;
class QToolButton;

class TQtHelpViewer : public QWidget, public THelpViewer {
    Q_OBJECT
public:
    explicit TQtHelpViewer(QWidget* parent = nullptr);

    void SetContentsPage(const std::string& file) override;
    void ShowPage(const std::string& file, const std::string& anchor) override;
    void ShowProblem(const std::string& text) override;
    void SetTexts(const std::string& caption, const std::string& back, const std::string& forward,
                  const std::string& contents) override;

    QTextBrowser* Browser() const { return browser_; }
    QToolButton* ContentsButton() const { return contentsButton_; }

private:
    void BringToFront();

    QTextBrowser* browser_;
    QToolButton* backButton_;
    QToolButton* forwardButton_;
    QToolButton* contentsButton_;
    QString contentsPage_;
    bool shownOnce_ = false;
};
