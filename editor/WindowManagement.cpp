/*
 * Gives buttons their pictures from the program's resources and switches the controls of a frame
 * on or off together. The window-wide loader goes through a fixed list of names, finds the buttons
 * and passes them to the single-button loader.
 */
#include "editor/WindowManagement.h"

#include "core/graphics/ResourceManager.h"
#include "core/graphics/ResourcePictures.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

void LoadButtonGlyph(QAbstractButton* button, const QString& resourceName)
{
    if (!button)
        return;
    const QImage picture = ResourceButtonPicture(resourceName);
    // Without a picture the button keeps the icon it has.
    if (picture.isNull())
        return;
    QImage glyph(picture.size(), QImage::Format_RGB32);
    // The format has no transparency, so the button colour is laid down first and shows wherever
    // the glyph paints nothing.
    glyph.fill(button->palette().color(QPalette::Button));
    LoadResourceGlyph(glyph, resourceName);
    const QIcon icon(QPixmap::fromImage(glyph));
    button->setIcon(icon);
    button->setIconSize(glyph.size());
    // A button that shows an action takes its picture from the action.
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
        tool->defaultAction()->setIcon(icon);
}

const QStringList& ToolButtonNames()
{
    // Each name serves twice, as the button's object name and as the resource name of its picture,
    // so renaming one side alone loses the glyph.
    static const QStringList names{
        "NewButton",        "OpenButton",        "SaveButton",       "PrintButton",      "MapExtractButton",
        "MapSizeButton",    "MapTypeButton",     "UndoButton",       "RedoButton",       "CutButton",
        "CopyButton",       "PasteButton",       "DeleteButton",     "OneToOneButton",   "StudioButton",
        "HelpButton",       "ModeExtractButton", "ModeObjectButton", "ModeScrollButton", "ModeZoomButton",
        "CitySearchButton", "TextButton",        "SymbolButton",     "PictureButton",    "PathNewButton",
        "PathEditButton"};
    return names;
}

int LoadToolButtonGlyphs(QWidget* window)
{
    int found = 0;
    if (!window)
        return 0;
    for (const QString& name : ToolButtonNames()) {
        if (auto* button = window->findChild<QAbstractButton*>(name)) {
            LoadButtonGlyph(button, name);
            // Counts the buttons found, including those whose picture is missing.
            ++found;
        }
    }
    return found;
}

void EnableFrameControls(QWidget* frame, bool enabled)
{
    if (!frame)
        return;
    // The search goes through all levels below the frame; the frame itself keeps its state.
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        // Shapes are plain frames; frames that hold other controls are containers.
        const bool shape = qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w) && w->metaObject() == &QFrame::staticMetaObject;
        // QLabel derives from QFrame, hence the exact class test for shapes. Containers are left
        // alone because disabling one would disable all its children, including kinds not listed
        // here, such as line edits.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QPushButton*>(w) || qobject_cast<QAbstractSlider*>(w) || shape)
            w->setEnabled(enabled);
    }
}
