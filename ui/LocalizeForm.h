#pragma once
// Translates the "ste" keys that windows carry in their texts, once after creation.
//
// Covered: label, button, check box and radio button texts; group box titles; tab
// texts and tips; tool box item texts; menu titles; action texts and tips; header
// section texts of item views; combo box edit text and items; tool tips, status tips
// and window titles of every widget (tool bars, dock widgets); file dialog name
// filters; and the string properties "caption", "filter" and "otherButtonCaption" of
// any object (panels, our own controls and dialogs keep their texts there).
//
// A combo box keeps its default selection in the integer property "tag": when
// translating changed at least one of its items, the selection becomes that index
// (0 without the property).
class QObject;
class QWidget;

// The form's window title, then every object below it.
void LocalizeForm(QWidget* form);

// Every object below c, depth first in the order of the children lists (c itself is
// not translated).
void LocalizeComponents(QObject* c);
