/*
 * Shows local HTML pages in a text browser with its own navigation row. ShowPage and ShowProblem
 * fill the browser and then call BringToFront, which decides where the window appears. Link clicks
 * are routed by hand, while Back and Forward rely on the browser's own history and its
 * availability signals.
 */
#include "platform/widgets/QtHelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/widgets/WorkWindows.h"

// Qt::Window keeps this a separate top-level window even when it has a parent.
TQtHelpViewer::TQtHelpViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    resize(640, 560);

    backButton_ = new QToolButton(this);
    backButton_->setObjectName("HelpBackButton");
    forwardButton_ = new QToolButton(this);
    forwardButton_->setObjectName("HelpForwardButton");
    contentsButton_ = new QToolButton(this);
    contentsButton_->setObjectName("HelpContentsButton");
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    // Pages of the help folder stay in the window, everything else goes to the browser.
    browser_->setOpenLinks(false);
    // Relative links are resolved against the page shown: "zoom.html" on /help/index.html opens
    // /help/zoom.html. Links with a scheme not listed here do nothing.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isLocalFile() || url.isRelative() || url.scheme() == "file")
            browser_->setSource(browser_->source().resolved(url));
        else if (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto")
            QDesktopServices::openUrl(url);
    });
    connect(backButton_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QToolButton::setEnabled);
    connect(contentsButton_, &QToolButton::clicked, this, [this] {
        // Until SetContentsPage has named a file the button has no effect.
        if (!contentsPage_.isEmpty())
            browser_->setSource(QUrl::fromLocalFile(contentsPage_));
    });
    // The availability signals arrive only once the browser navigates, so both buttons start
    // disabled to match the empty history.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(backButton_);
    bar->addWidget(forwardButton_);
    bar->addWidget(contentsButton_);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    // Needs the three buttons to exist already; these texts stand until the caller sets others.
    SetTexts("Help", "<", ">", "Contents");
}

void TQtHelpViewer::SetContentsPage(const std::string& file)
{
    contentsPage_ = QString::fromStdString(file);
}

void TQtHelpViewer::ShowPage(const std::string& file, const std::string& anchor)
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
    // The anchor becomes the URL's fragment, which makes the browser scroll to that place in the
    // page.
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    browser_->setSource(url);
    BringToFront();
}

// Caption and text are escaped, so a "<" or "&" in a file name appears as typed. The heading is
// the current window title, so SetTexts must come first for it to show the caller's caption.
void TQtHelpViewer::ShowProblem(const std::string& text)
{
    // The notice stays out of the history, so Back returns to the last real page.
    browser_->setHtml("<h2>" + windowTitle().toHtmlEscaped() + "</h2><p>" +
                      QString::fromStdString(text).toHtmlEscaped() + "</p>");
    BringToFront();
}

void TQtHelpViewer::SetTexts(const std::string& caption, const std::string& back,
                             const std::string& forward, const std::string& contents)
{
    setWindowTitle(QString::fromStdString(caption));
    backButton_->setText(QString::fromStdString(back));
    forwardButton_->setText(QString::fromStdString(forward));
    contentsButton_->setText(QString::fromStdString(contents));
}

void TQtHelpViewer::BringToFront()
{
    // Over a modal dialog that asked for help, and usable while it stays open:
    // it comes up beside the window that asked (where the screen has room), so
    // that the page can be read while the window is used.
    QWidget* asking = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                         : QApplication::activeWindow();
    // When the help window itself is active there is no other window to be placed beside.
    if (asking == this)
        asking = nullptr;
    // A visible window is never moved. A hidden one is placed on its first showing, and later only
    // if its last position overlaps the asking window, so a spot the user chose clear of it is
    // kept.
    if (asking && !isVisible() && (!shownOnce_ || frameGeometry().intersects(asking->frameGeometry())))
        platform::PlaceBeside(this, asking, 360);
    // Set after the test above, which must still see false on the first showing.
    shownOnce_ = true;
    platform::ShowAboveOwner(this, nullptr, false);
}
