/*
 * Builds the main tool bar as a row of panels with fixed-size picture buttons. Each panel gets its
 * layout before its buttons are made, because MakeStudioButton adds a button to the layout it
 * finds on the parent. The order of the calls is therefore the order on screen. No clicks are
 * connected here; the buttons are kept in members for that.
 */
#include "studio/StandardBar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "core/graphics/ResourcePictures.h"

QToolButton* MakeStudioButton(QWidget* parent, const char* name, const char* hint, int width, int height)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(width, height);
    // The object name is also the key of the picture, so renaming a button changes its icon.
    // Without a picture the button stays blank but keeps its size.
    const QImage picture = ResourceButtonPicture(name);
    if (!picture.isNull()) {
        b->setIcon(QIcon(QPixmap::fromImage(picture)));
        // Leaves 2 pixels on each side: a 38 x 38 button shows at most 34 x 34, and a smaller
        // picture is not enlarged.
        b->setIconSize(picture.size().boundedTo(QSize(width - 4, height - 4)));
    }
    // A parent without a layout just owns the button, and the caller has to place it.
    if (parent && parent->layout())
        parent->layout()->addWidget(b);
    return b;
}

namespace {

QFrame* AddPanel(QWidget* bar, QHBoxLayout* row, const char* name, int stretch = 0)
{
    auto* panel = new QFrame(bar);
    panel->setObjectName(name);
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    row->addWidget(panel, stretch);
    return panel;
}

} // namespace

TStandardBarFrame::TStandardBarFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("StandardBarFrame");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(8);
    FilePanel = AddPanel(this, row, "FilePanel");
    NewButton = MakeStudioButton(FilePanel, "NewButton", "steNewAnimation", 38, 38);
    OpenButton = MakeStudioButton(FilePanel, "OpenButton", "steOpenAnimation", 38, 38);
    SaveButton = MakeStudioButton(FilePanel, "SaveButton", "steSaveAnimation", 38, 38);
    FilmPanel = AddPanel(this, row, "FilmPanel");
    FilmButton = MakeStudioButton(FilmPanel, "FilmButton", "steFilmBuild", 38, 38);
    SettingsButton = MakeStudioButton(FilmPanel, "SettingsButton", "steFilmSettings", 38, 38);
    EditPanel = AddPanel(this, row, "EditPanel");
    UndoButton = MakeStudioButton(EditPanel, "UndoButton", "steUndo", 36, 38);
    RedoButton = MakeStudioButton(EditPanel, "RedoButton", "steRedo", 36, 38);
    RefreshButton = MakeStudioButton(EditPanel, "RefreshButton", "steRefreshMap", 36, 38);
    ExtraPanel = AddPanel(this, row, "ExtraPanel");
    OrmelindButton = MakeStudioButton(ExtraPanel, "OrmelindButton", "Ormelind", 38, 38);
    // The stretch of 1 gives this panel the spare width, so the others stay together on the left.
    HelpPanel = AddPanel(this, row, "HelpPanel", 1);
    HelpButton = MakeStudioButton(HelpPanel, "HelpButton", "steHelp", 38, 38);
    // Must follow the help button: the empty stretch behind it holds it at the panel's left edge.
    // The cast is valid because AddPanel gives its panels a QHBoxLayout.
    static_cast<QHBoxLayout*>(HelpPanel->layout())->addStretch(1);
}
