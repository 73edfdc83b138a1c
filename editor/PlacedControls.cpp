/*
 * Builds child controls at fixed rectangles in their parent's coordinates, passing each through
 * one helper that names and places it; the parent given at construction owns the control.
 */
#include "editor/PlacedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/StyleDialogParts.h"
#include "platform/widgets/ColorPickCombo.h"

namespace {

// Returns the control in its own type, so callers can create, place and return it in one
// expression. A null name leaves the object name as it is.
template <typename Control>
Control* Placed(Control* control, const char* name, QRect where)
{
    if (name)
        control->setObjectName(name);
    control->setGeometry(where);
    return control;
}

} // namespace

QLabel* PlacedLabel(QWidget* parent, const char* key, QRect where)
{
    return Placed(new QLabel(key, parent), nullptr, where);
}

QCheckBox* PlacedCheck(QWidget* parent, const char* name, const char* key, QRect where)
{
    return Placed(new QCheckBox(key, parent), name, where);
}

QComboBox* PlacedList(QWidget* parent, const char* name, QRect where)
{
    return Placed(new QComboBox(parent), name, where);
}

QGroupBox* PlacedGroup(QWidget* parent, const char* name, const char* key, QRect where)
{
    return Placed(new QGroupBox(key, parent), name, where);
}

QPushButton* PlacedButton(QWidget* parent, const char* name, const char* key, QRect where)
{
    auto* button = Placed(new QPushButton(key, parent), name, where);
    button->setAutoDefault(false);
    return button;
}

TColorPickCombo* PlacedColour(QWidget* parent, const char* name, QRect where)
{
    // ColorCombo receives the name itself, so Placed gets null and leaves it alone.
    return Placed(ColorCombo(parent, name), nullptr, where);
}
