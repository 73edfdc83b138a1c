/*
 * Builds the button bar from a table whose rows name a panel, a button, its hint and the action it
 * triggers, and runs the zoom box that sits among the buttons. The buttons have no logic of their
 * own: state and effect come from the bound actions. A zoom goes both ways. ShowZoom writes the
 * current percentage into the box, while a chosen entry, Return or loss of focus calls
 * OnZoomBoxExit, whose receiver asks ZoomFromBox what is wanted.
 */
#include "editor/MainFormStandardBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "editor/ZoomSteps.h"

namespace {

// One row of the bar. A null Name marks the place of the zoom box, and then the hint and the
// action are null too.
struct TBarButton {
    const char* Panel;
    const char* Name;
    const char* Hint;
    const char* Action;
};

// The rows run from left to right. Those of one panel must stand together, because the constructor
// starts a new panel whenever the name differs from the row before.
constexpr TBarButton kButtons[] = {
    {"FilePanel", "NewButton", "steNewMap", "FileNewAction"},
    {"FilePanel", "OpenButton", "steLoadMap", "FileOpenAction"},
    {"FilePanel", "SaveButton", "steSaveMap", "FileSaveAction"},
    {"FilePanel", "PrintButton", "stePrintMap", "FilePrintAction"},
    {"MapSettingPanel", "MapExtractButton", "steMapExtractTemplates", "MapExtractTemplateAction"},
    {"MapSettingPanel", "MapSizeButton", "steMapSizeSetting", "MapSizeAdjustAction"},
    {"MapSettingPanel", "MapTypeButton", "steMapTypeSetting", "MapTypeAction"},
    {"EditPanel", "UndoButton", "steUndo", "EditUndoAction"},
    {"EditPanel", "RedoButton", "steRedo", "EditRedoAction"},
    {"EditPanel", "CutButton", "steCut", "EditCutAction"},
    {"EditPanel", "CopyButton", "steCopy", "EditCopyAction"},
    {"EditPanel", "PasteButton", "stePaste", "EditPasteAction"},
    {"EditPanel", "DeleteButton", "steDelete", "EditDeleteAction"},
    {"ViewPanel", nullptr, nullptr, nullptr},   // the zoom box
    {"ViewPanel", "OneToOneButton", "steOriginalSize_SC", "ViewOneToOneAction"},
    {"ExtraPanel", "StudioButton", "Ormelind Studio", "ExtrasStudioAction"},
    {"HelpPanel", "HelpButton", "steHelp", "HelpOrmelindAction"},
};

} // namespace

TMainFormStandardFrame::TMainFormStandardFrame(QWidget* parent, const std::function<QAction*(const char*)>& action)
    : QFrame(parent)
{
    setObjectName("StandardFrame");
    setFixedHeight(38);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(6);
    QWidget* panel = nullptr;
    QString panelName;
    for (const TBarButton& b : kButtons) {
        if (panelName != b.Panel) {
            panelName = b.Panel;
            panel = new QWidget(this);
            panel->setObjectName(panelName);
            auto* l = new QHBoxLayout(panel);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(1);
            // The last panel takes the spare width. The stretch added behind its button further
            // down keeps that button at the left, next to the others.
            row->addWidget(panel, panelName == "HelpPanel" ? 1 : 0);
        }
        if (!b.Name) {
            ZoomComboBox = new QComboBox(panel);
            ZoomComboBox->setObjectName("ZoomComboBox");
            ZoomComboBox->setEditable(true);
            ZoomComboBox->setInsertPolicy(QComboBox::NoInsert);
            ZoomComboBox->setMaxVisibleItems(20);
            ZoomComboBox->setToolTip("steZoomLevel");
            ZoomComboBox->setMinimumWidth(110);
            ZoomComboBox->addItem("100%");
            ZoomComboBox->addItem("steOriginalSize");
            ZoomComboBox->addItem("steFit");
            for (int32_t step : ZoomStepPercents)
                ZoomComboBox->addItem(QString::fromStdString(PercentText(step)));
            ZoomComboBox->setCurrentIndex(0);
            // Stays disabled until the main window's UpdatePFActions finds that a map has been
            // drawn.
            ZoomComboBox->setEnabled(false);
            ZoomComboBox->installEventFilter(this);
            // In an editable combo box the typing happens in the inner line edit, so that has to
            // be watched as well as the box.
            ZoomComboBox->lineEdit()->installEventFilter(this);
            connect(ZoomComboBox, &QComboBox::activated, this, [this](int) {
                // Changes made by ShowZoom itself are not a request from the user and must not be
                // reported back.
                if (choosing_)
                    return;
                if (OnZoomBoxExit)
                    OnZoomBoxExit();
            });
            panel->layout()->addWidget(ZoomComboBox);
            continue;
        }
        QToolButton* button = AddButton(panel, b.Name, b.Hint, action ? action(b.Action) : nullptr);
        if (QString(b.Name) == "HelpButton")
            static_cast<QHBoxLayout*>(panel->layout())->addStretch(1);
        (void)button;
    }
}

QToolButton* TMainFormStandardFrame::AddButton(QWidget* panel, const char* name, const char* hint, QAction* action)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(34, 34);
    button->setIconSize(QSize(24, 24));
    button->setFocusPolicy(Qt::NoFocus);
    if (action)
        button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Set after the action, because setDefaultAction also gives the button the action's tool tip.
    button->setToolTip(hint);
    // The hint stays the button's own when the action changes.
    button->setProperty("caption", QString());
    panel->layout()->addWidget(button);
    return button;
}

// Puts the percentage into entry 0 and selects it. If entry 0 is current already, setCurrentIndex
// changes nothing, so setEditText is what replaces text typed by the user.
void TMainFormStandardFrame::ShowZoom(int32_t percent)
{
    choosing_ = true;
    ZoomComboBox->setItemText(0, QString::fromStdString(PercentText(percent)));
    ZoomComboBox->setCurrentIndex(0);
    ZoomComboBox->setEditText(ZoomComboBox->itemText(0));
    choosing_ = false;
}

int32_t TMainFormStandardFrame::ZoomFromBox(int32_t current, bool& fit) const
{
    fit = false;
    const int index = ZoomComboBox->currentIndex();
    const QString text = ZoomComboBox->currentText();
    // Typing does not move the current index, so the text has to match too. If the fit entry was
    // chosen and 75 is then typed over it, the index is still 2, but the text differs and is read
    // as a number.
    if (index == 2 && text == ZoomComboBox->itemText(2)) {
        fit = true;
        return current;
    }
    if (index == 1 && text == ZoomComboBox->itemText(1))
        return 100;
    return ZoomTextToPercent(text.toStdString(), current);
}

// Reports the end of an entry from the box or its line edit. Return is consumed, loss of focus is
// passed on. A handler that moves the focus away after Return is called a second time through
// FocusOut, so it must bear running twice.
bool TMainFormStandardFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the drop-down list also takes the focus from the box; while the list is visible this
    // does not count as leaving.
    if (event->type() == QEvent::FocusOut && OnZoomBoxExit && !ZoomComboBox->view()->isVisible())
        OnZoomBoxExit();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && OnZoomBoxExit) {
            OnZoomBoxExit();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
