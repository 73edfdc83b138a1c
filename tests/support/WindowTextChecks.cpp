/*
 * Gathers the texts a live Qt window shows and reports two kinds of fault: texts that still hold a
 * raw key, and texts that have less room than they need. Both walks go over the window's child
 * widgets and give plain lines, each naming the widget by class, object name and window. The page
 * walk lets pending events run before each measurement, because sizes count only once layouts are
 * done. Further helpers judge where a window stands, catch the modal windows a command opens, and
 * turn all findings into test expectations. An empty string or list means nothing was found.
 */
#include "tests/support/WindowTextChecks.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Handling one round of events can post new ones, such as a layout request that leads to resizes,
// so several rounds run. The fixed count also keeps the wait bounded.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QString ClassAndName(const QObject* o)
{
    QString s = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        s += " \"" + o->objectName() + "\"";
    return s;
}

// --- raw keys ---

class TKeyCollector {
public:
    // Keeps a reference to the list, which must outlive the collector. One collector serves a
    // whole window, so the actions already seen are shared by all its widgets.
    explicit TKeyCollector(QStringList& out) : out_(out) {}

    void Text(const QObject* where, const char* what, const QString& text)
    {
        if (!HoldsRawKey(text))
            return;
        const auto* w = qobject_cast<const QWidget*>(where);
        out_ << (w ? WidgetPath(w) : ClassAndName(where)) + " " + what + ": " + text;
    }

    // The same action can be reached through a widget, a menu and the window's children. Only the
    // first way counts and names the place. Marking the action before going into its submenu also
    // ends the recursion if menus lead back to each other.
    void Action(const QObject* where, const QAction* a)
    {
        if (!seenActions_.insert(a).second)
            return;
        Text(where, "action text", a->text());
        Text(where, "action tip", a->toolTip());
        Text(where, "action status tip", a->statusTip());
        if (QMenu* menu = a->menu())
            Menu(menu);
    }

    void Menu(const QMenu* menu)
    {
        Text(menu, "menu title", menu->title());
        for (const QAction* a : menu->actions())
            Action(menu, a);
    }

    // Walks a tree of items from the given parent; an invalid index stands for the root. The
    // limits keep huge models affordable: depths 0 to 4, 2000 rows and 50 columns under each
    // parent, and 200 row headings. Texts beyond them are not looked at.
    void Model(const QObject* where, const QAbstractItemModel* model, const QModelIndex& parent = {}, int depth = 0)
    {
        if (!model || depth > 4)
            return;
        const int rows = std::min(model->rowCount(parent), 2000);
        const int columns = std::min(model->columnCount(parent), 50);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex index = model->index(r, c, parent);
                Text(where, "item", model->data(index, Qt::DisplayRole).toString());
                Text(where, "item tip", model->data(index, Qt::ToolTipRole).toString());
                // Children hang on the first column by Qt's convention, so descending from there
                // alone visits each subtree once.
                if (c == 0 && model->hasChildren(index))
                    Model(where, model, index, depth + 1);
            }
        // Headings belong to the whole model, so they are read at the root only.
        if (depth == 0) {
            for (int c = 0; c < columns; ++c)
                Text(where, "column heading", model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < std::min(rows, 200); ++r)
                Text(where, "row heading", model->headerData(r, Qt::Vertical).toString());
        }
    }

    void Widget(const QWidget* w)
    {
        Text(w, "title", w->windowTitle());
        Text(w, "tip", w->toolTip());
        Text(w, "status tip", w->statusTip());
        Text(w, "what's this", w->whatsThis());
        if (auto* label = qobject_cast<const QLabel*>(w))
            Text(w, "text", label->text());
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            Text(w, "text", button->text());
        if (auto* group = qobject_cast<const QGroupBox*>(w))
            Text(w, "title", group->title());
        if (auto* box = qobject_cast<const QComboBox*>(w)) {
            // An editable box can show a text that is none of its items, so the current text is
            // read as well.
            Text(w, "current text", box->currentText());
            for (int i = 0; i < box->count(); ++i)
                Text(w, "item", box->itemText(i));
        }
        if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            Text(w, "text", edit->text());
            Text(w, "placeholder", edit->placeholderText());
        }
        // The special text stands in for the minimum value and may not be showing now. The text on
        // show sits in the box's own line edit, which the walk reaches as a child widget.
        if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
            Text(w, "special value", spin->specialValueText());
        if (auto* text = qobject_cast<const QTextEdit*>(w))
            Text(w, "text", text->toPlainText());
        if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
            Text(w, "text", text->toPlainText());
        if (auto* bar = qobject_cast<const QProgressBar*>(w))
            Text(w, "text", bar->text());
        if (auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                Text(w, "tab", tabs->tabText(i));
                Text(w, "tab tip", tabs->tabToolTip(i));
            }
        if (auto* box = qobject_cast<const QToolBox*>(w))
            for (int i = 0; i < box->count(); ++i) {
                Text(w, "page", box->itemText(i));
                Text(w, "page tip", box->itemToolTip(i));
            }
        if (auto* menu = qobject_cast<const QMenu*>(w))
            Menu(menu);
        // A header is an item view too and shares the model of its table or tree, so walking it
        // would read the same items again.
        if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && !qobject_cast<const QHeaderView*>(w))
            Model(w, view->model());
        for (const QAction* a : w->actions())
            Action(w, a);
    }

private:
    QStringList& out_;
    std::set<const QAction*> seenActions_;
};

// --- clipped texts ---

// The room a control needs for its text, and the room it has.
struct TRoom {
    QSize Needed;
    QSize Has;
};

// Measures as the control draws: "&Save" is as wide as "Save", because the mnemonic mark takes no
// room, and line breaks add lines.
QSize TextSize(const QWidget* w, const QString& text)
{
    return w->fontMetrics().size(Qt::TextShowMnemonic, text);
}

// The room functions return false when there is no text to judge, and then leave room unset. Here
// the style itself tells how much its frame and margins leave, so the option must carry the same
// features as the real button.
bool ButtonRoom(const QPushButton* b, TRoom& room)
{
    if (b->text().isEmpty())
        return false;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isDefault() || b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    room.Needed = TextSize(b, b->text());
    // Icon and text share the contents: a text 60 wide with a 16 pixel icon needs 60 + 16 + 4 =
    // 80.
    if (!b->icon().isNull())
        room.Needed.rwidth() += b->iconSize().width() + 4;
    room.Has = contents.size();
    return true;
}

// Serves check boxes and radio buttons alike. The style's contents rectangle lies beside the
// indicator; only its part inside the widget counts as room.
bool CheckRoom(const QAbstractButton* b, TRoom& room)
{
    if (b->text().isEmpty())
        return false;
    const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect contents =
        b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    room.Needed = TextSize(b, b->text());
    room.Has = contents.intersected(b->rect()).size();
    return true;
}

bool LabelRoom(const QLabel* l, TRoom& room)
{
    if (l->text().isEmpty())
        return false;
    if (l->wordWrap()) {
        // The longest word cannot wrap; the lines it wraps to must fit the height.
        room.Needed = QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width()));
        room.Has = l->size();
        // A negative height is Qt's answer for "height does not depend on width", so the size hint
        // decides instead.
        if (room.Needed.height() < 0)
            room.Needed.setHeight(l->sizeHint().height());
        return true;
    }
    room.Needed = l->sizeHint();
    room.Has = l->size();
    return true;
}

// A button set to icon only draws its text after all when it has no icon, so it is left out only
// when it has one.
bool ToolButtonRoom(const QToolButton* b, TRoom& room)
{
    if (b->text().isEmpty() || (b->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull()))
        return false;
    room.Needed = TextSize(b, b->text());
    room.Has = b->rect().adjusted(2, 2, -2, -2).size();
    if (!b->icon().isNull() && b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        room.Has.rwidth() -= b->iconSize().width() + 2;
    // The icon takes height from the text: a button 40 high with a 16 pixel icon leaves 40 - 4 -
    // 18 = 18.
    if (!b->icon().isNull() && b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        room.Has.rheight() -= b->iconSize().height() + 2;
    return true;
}

bool GroupRoom(const QGroupBox* g, TRoom& room)
{
    if (g->title().isEmpty())
        return false;
    room.Needed = TextSize(g, g->title());
    if (g->isCheckable())
        room.Needed.rwidth() += g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 4;
    // The title sits inside the frame, clear of its corners.
    room.Has = QSize(g->width() - 12, g->height());
    return true;
}

// The part of w that its ancestors up to the window let show, in w's coordinates;
// ancestors that scroll their content are skipped (the user can bring it in view).
QRect ShownPart(const QWidget* w, const QWidget* window)
{
    // offset is the position of w in the parent at hand, so moving the parent's rectangle back by
    // it gives w's coordinates. A label 50 wide at x = 80 in a panel 100 wide sees the panel end
    // at 20, and 20 of its 50 pixels show.
    QRect shown = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* child = w; child != window && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        offset += child->pos();
        // The climb ends here, so neither the viewport nor anything above it cuts the widget.
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            break;  // a scrolled viewport
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

// Reports at most one fault for a widget: too little room of its own comes first, and only a text
// that fits is checked for being cut by its parents. Kinds of widget not named here, and empty
// texts, are passed over.
void CheckClipped(const QWidget* w, const QWidget* window, QStringList& out)
{
    TRoom room;
    bool has = false;
    if (auto* b = qobject_cast<const QPushButton*>(w))
        has = ButtonRoom(b, room);
    else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        has = CheckRoom(static_cast<const QAbstractButton*>(w), room);
    else if (auto* l = qobject_cast<const QLabel*>(w))
        has = LabelRoom(l, room);
    else if (auto* t = qobject_cast<const QToolButton*>(w))
        has = ToolButtonRoom(t, room);
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        has = GroupRoom(g, room);
    if (!has)
        return;
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    const auto sizeText = [](QSize s) { return QString("%1 x %2").arg(s.width()).arg(s.height()); };
    if (room.Needed.width() > room.Has.width() || room.Needed.height() > room.Has.height()) {
        out << WidgetPath(w) + " \"" + text + "\" needs " + sizeText(room.Needed) + " but has " + sizeText(room.Has);
        return;
    }
    const QRect shown = ShownPart(w, window);
    if (shown != w->rect())
        out << WidgetPath(w) + " \"" + text + "\" is cut by its parent: " + sizeText(shown.size()) + " of " +
                   sizeText(w->size()) + " show";
}

// Runs check on the window as it is, then once more with each other page of every
// stack (tab widgets hold one) made current; the current pages are restored.
void ForEachPage(QWidget* window, const std::function<void()>& check)
{
    Settle();
    check();
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
        // Stacks are varied one at a time while the others keep their current page. Two visible
        // stacks of 3 and 2 pages give 1 + 2 + 1 = 4 runs, not 6.
        if (!stack->isVisibleTo(window))
            continue;
        const int current = stack->currentIndex();
        // Pages of a tab widget are switched through it, so that its tab bar and its stack stay on
        // the same page.
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        for (int i = 0; i < stack->count(); ++i) {
            if (i == current)
                continue;
            if (tabs)
                tabs->setCurrentIndex(i);
            else
                stack->setCurrentIndex(i);
            Settle();
            check();
        }
        if (tabs)
            tabs->setCurrentIndex(current);
        else
            stack->setCurrentIndex(current);
        Settle();
    }
}

QString RectText(const QRect& r)
{
    return QString("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// A key is "ste" at the start of a word, followed by a capital, a digit or one of & ( _. So
// "steOpen" and "(ste&Open)" match, while "step" and "Osten" do not. Letters of any script count
// as part of a word.
bool HoldsRawKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("(^|[^\\p{L}\\p{N}])ste[A-Z0-9&(_]"));
    return text.contains(key);
}

QString WidgetPath(const QWidget* w)
{
    QString path = ClassAndName(w);
    const QWidget* window = w->window();
    if (window && window != w)
        path += " in " + ClassAndName(window);
    return path;
}

// Takes in hidden widgets too, since a text needs no layout to be read; the clipping check below
// cannot do that.
QStringList RawKeysIn(QWidget* window)
{
    QStringList out;
    TKeyCollector collect(out);
    collect.Widget(window);
    for (const QWidget* w : window->findChildren<QWidget*>())
        collect.Widget(w);
    // Catches actions that the window owns but that sit in no menu or widget; those met before are
    // skipped.
    for (const QAction* a : window->findChildren<QAction*>())
        collect.Action(window, a);
    out.removeDuplicates();
    return out;
}

QStringList ClippedTextsIn(QWidget* window)
{
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // The search also finds child windows, which are measured on their own, and widgets on
        // hidden pages, whose sizes may not be laid out yet.
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        CheckClipped(w, window, out);
    }
    out.removeDuplicates();
    return out;
}

TWindowTextFaults CheckWindowTexts(QWidget* window, bool everyPage)
{
    TWindowTextFaults faults;
    const auto check = [&] {
        faults.RawKeys << RawKeysIn(window);
        faults.Clipped << ClippedTextsIn(window);
    };
    if (everyPage) {
        ForEachPage(window, check);
    } else {
        Settle();
        check();
    }
    // Each page run repeats the findings of the parts that stay in view, so the joined lists are
    // reduced once more.
    faults.RawKeys.removeDuplicates();
    faults.Clipped.removeDuplicates();
    return faults;
}

// Judges the frame with its title bar against the screen area left free by panels. A window that
// sticks out by one pixel is reported.
QString OffScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    return WidgetPath(window) + " at " + RectText(frame) + " is not within the screen's " + RectText(area);
}

// Only the centre of the frame must lie over the other window, so a larger window passes when
// centred. Over a window 800 wide at x = 0, one 300 wide at x = 700 has its centre at 849 and is
// reported.
QString NotOver(QWidget* window, QWidget* over)
{
    const QRect frame = window->frameGeometry();
    const QRect under = over->frameGeometry();
    if (under.contains(frame.center()))
        return {};
    return WidgetPath(window) + " at " + RectText(frame) + " is not over " + ClassAndName(over) + " at " +
           RectText(under);
}

// The command is expected to block in a modal window's event loop; the timer fires inside that
// loop and hands each new modal window to inspect. When inspect returns true it has taken over
// closing the window; otherwise the window is closed here, so that the command can return. The
// result names the windows in the order met and is empty when none came.
QStringList WhileModal(const std::function<void()>& command, const std::function<bool(QWidget*)>& inspect)
{
    QStringList met;
    // The pointers turn null when a window is destroyed, so a later window at the same address is
    // not taken for one already seen.
    QList<QPointer<QWidget>> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& s : seen)
            if (s == modal)
                return;
        seen.append(modal);
        met << ClassAndName(modal);
        poll.stop();  // nested windows of the inspection are the inspection's own
        Settle();
        const bool closed = inspect(modal);
        if (!closed && modal->isVisible()) {
            // Ending a dialog with done lets its exec() return Rejected without passing through an
            // overridden reject().
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        }
        // Polling goes on because the same command may open another modal window after this one.
        poll.start();
    });
    poll.start();
    command();
    poll.stop();
    return met;
}

void ExpectReadableWindow(QWidget* window, QWidget* over, bool everyPage)
{
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(window->isVisible()) << WidgetPath(window).toStdString();
    const TWindowTextFaults faults = CheckWindowTexts(window, everyPage);
    EXPECT_TRUE(faults.RawKeys.isEmpty()) << "raw keys:\n  " << faults.RawKeys.join("\n  ").toStdString();
    EXPECT_TRUE(faults.Clipped.isEmpty()) << "texts that do not fit:\n  " << faults.Clipped.join("\n  ").toStdString();
    // Comparing with an empty string makes a failure print the finding itself.
    EXPECT_EQ(OffScreen(window).toStdString(), "");
    if (over)
        EXPECT_EQ(NotOver(window, over).toStdString(), "");
}

// On a free area of 1000 x 800, 80 percent gives 800 x 640, set 10 pixels in from the corner. At
// 100 percent the window would reach 10 pixels past the far edges.
void PlaceMainWindow(QWidget* window, int percent)
{
    const QRect screen = window->screen()->availableGeometry();
    window->setGeometry(screen.x() + 10, screen.y() + 10, screen.width() * percent / 100,
                        screen.height() * percent / 100);
    Settle();
}
