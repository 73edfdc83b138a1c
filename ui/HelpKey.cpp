/*
 * Stores a help number as a dynamic property on each window and binds F1 to it. The shortcut and
 * the Help buttons both end in ShowWindowHelp, which reads the number at that moment, so a later
 * SetHelpContext takes effect without a new shortcut.
 */
#include "ui/HelpKey.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

#include "core/services/Help.h"

namespace {

constexpr const char* ContextProperty = "helpContext";

void InstallF1(QWidget* window)
{
    // Only direct children count, so the shortcut of a child dialog is not taken for this window's
    // own.
    if (window->findChild<QShortcut*>("HelpShortcut", Qt::FindDirectChildrenOnly))
        return;
    // A window whose own action already takes F1 (Help > Help) keeps that one
    // binding; a second one would make the key ambiguous and open nothing.
    const QKeySequence f1Key(Qt::Key_F1);
    for (const QAction* action : window->findChildren<QAction*>())
        if (action->shortcuts().contains(f1Key))
            return;
    // Actions added to the window may belong to another object, which the search through its
    // children misses.
    for (const QAction* action : window->actions())
        if (action->shortcuts().contains(f1Key))
            return;
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setObjectName("HelpShortcut");
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window, [window] { ShowWindowHelp(window); });
}

} // namespace

void SetHelpContext(QWidget* window, int32_t context)
{
    if (!window)
        return;
    window->setProperty(ContextProperty, context);
    InstallF1(window);
}

void SetHelpContents(QWidget* mainWindow)
{
    if (!mainWindow)
        return;
    mainWindow->setProperty(ContextProperty, 0);
    InstallF1(mainWindow);
}

int32_t HelpContextOf(const QWidget* window)
{
    // A window without the property gives an invalid variant, which converts to 0 and so leads to
    // the contents.
    return window ? window->property(ContextProperty).toInt() : 0;
}

void ShowWindowHelp(QWidget* window)
{
    const int32_t context = HelpContextOf(window);
    if (context != 0)
        ShowHelpContext(context);
    else
        ShowHelpContents();
}
