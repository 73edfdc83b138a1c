#include "platform/FileFilters.h"

#include <QRegularExpression>

namespace platform {

QStringList FileDialogFilters(const QString& stored)
{
    const QStringList parts = stored.split('|');
    if (parts.size() < 2)
        return stored.isEmpty() ? QStringList() : QStringList{stored};
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QRegularExpression("[; ]"), Qt::SkipEmptyParts))
            if (!patterns.contains(pattern, Qt::CaseInsensitive))
                patterns << pattern;
        QString text = parts[i].trimmed();
        // "Object files (*.OOJ)": the text's own pattern list gives way to the
        // dialog's; a note in brackets without a pattern ("TIFF Bitmap (TIF)") stays.
        const qsizetype open = text.lastIndexOf('(');
        if (open >= 0 && text.endsWith(')') && text.indexOf('*', open) > open)
            text = text.left(open).trimmed();
        entries << text + " (" + patterns.join(' ') + ")";
    }
    return entries;
}

QString FileDialogFilter(const QString& stored) { return FileDialogFilters(stored).join(";;"); }

} // namespace platform
