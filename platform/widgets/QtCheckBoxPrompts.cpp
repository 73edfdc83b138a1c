/*
 * Builds a modal dialog from a prompt description, runs it and returns the pressed answer together
 * with the state of the check box. Texts left empty drop their buttons, so the same code serves
 * questions and plain notices.
 */
#include "platform/widgets/QtCheckBoxPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// F1 opens the help and is taken as handled.
class TPromptDialog : public QDialog {
public:
    TPromptDialog(QWidget* owner, std::function<void()> help) : QDialog(owner), help_(std::move(help)) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Without a help function F1 falls through to QDialog like any other key, which keeps
        // Escape and Enter working.
        if (e->key() == Qt::Key_F1 && help_) {
            help_();
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    std::function<void()> help_;
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TCheckBoxAnswer TQtCheckBoxPrompts::Ask(const TCheckBoxPrompt& prompt)
{
    TPromptDialog dialog(owner_ ? owner_ : QApplication::activeWindow(), prompt.Help);
    dialog.setObjectName("CheckBoxPrompt");
    dialog.setWindowTitle(Q(prompt.Caption));
    auto* text = new QLabel(Q(prompt.Text));
    text->setWordWrap(true);
    auto* check = new QCheckBox(Q(prompt.CheckText));
    check->setObjectName("PromptCheck");
    auto* yes = new QPushButton(Q(prompt.YesText));
    yes->setObjectName("PromptYes");
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    if (!prompt.NoText.empty()) {
        auto* no = new QPushButton(Q(prompt.NoText));
        no->setObjectName("PromptNo");
        QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
        buttons->addWidget(no);
    }
    if (!prompt.HelpText.empty() && prompt.Help) {
        auto* help = new QPushButton(Q(prompt.HelpText));
        help->setObjectName("PromptHelp");
        // Keeps Enter from triggering help just because this button has the focus.
        help->setAutoDefault(false);
        QObject::connect(help, &QPushButton::clicked, &dialog, [h = prompt.Help] { h(); });
        buttons->addWidget(help);
    }
    // The box starts unchecked, so Yes starts enabled; ticking it greys Yes out and unticking
    // brings it back.
    if (prompt.YesOnlyWhileUnchecked)
        QObject::connect(check, &QCheckBox::toggled, yes, [yes](bool on) { yes->setEnabled(!on); });
    // Installing the layout makes the dialog the parent of the widgets created without one, so
    // they are destroyed with it when Ask returns.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(check);
    layout->addLayout(buttons);
    // A notice's one button is also its cancel button: closing it counts as OK.
    const bool pressed = dialog.exec() == QDialog::Accepted;
    // The check state is reported for a rejected dialog too, so the caller decides whether a tick
    // counts after No or Escape.
    return {prompt.NoText.empty() ? true : pressed, check->isChecked()};
}
