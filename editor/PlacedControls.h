#pragma once
// Controls made at a fixed place on their parent, as the map type window and its
// frames lay out theirs: the text is a "ste" key, localised with the form.
#include <QRect>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TColorPickCombo;

QLabel* PlacedLabel(QWidget* parent, const char* key, QRect where);
QCheckBox* PlacedCheck(QWidget* parent, const char* name, const char* key, QRect where);
QComboBox* PlacedList(QWidget* parent, const char* name, QRect where);
QGroupBox* PlacedGroup(QWidget* parent, const char* name, const char* key, QRect where);
// A button that is never the default.
QPushButton* PlacedButton(QWidget* parent, const char* name, const char* key, QRect where);
TColorPickCombo* PlacedColour(QWidget* parent, const char* name, QRect where);
