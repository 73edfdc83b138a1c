#pragma once
// File-type filters as the programs store them ("Object files (*.OOJ)|*.OOJ|All
// files (*.*)|*": a text and its patterns, ";" between patterns) turned into
// the file dialog's entries. Each entry reads as its text: a text that names
// its patterns already keeps them once, in the form the dialog matches (blanks
// between them, each once whatever its case, since the dialog's matching does
// not tell case apart); another text gets the patterns after it.
#include <QString>
#include <QStringList>

namespace platform {

QStringList FileDialogFilters(const QString& stored);
// The entries joined for QFileDialog (";;" between them). A text without "|" is
// taken to be in the dialog's form already.
QString FileDialogFilter(const QString& stored);

} // namespace platform
