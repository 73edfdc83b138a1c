#pragma once
// Text tests load the Liberation faces from their files (fonts-liberation), so
// that the metrics they check do not depend on what else the machine has
// installed. True when the regular Sans face is there.
#include <QDir>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

inline bool LoadLiberationFonts()
{
    static const bool loaded = [] {
        const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation"));
        bool sans = false;
        for (const QString& file : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            if (id >= 0 && file == QLatin1String("LiberationSans-Regular.ttf"))
                sans = true;
        }
        return sans;
    }();
    return loaded;
}
