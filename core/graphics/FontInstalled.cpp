#include "core/graphics/FontInstalled.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include "core/graphics/FontSubstitution.h"

bool FontInstalled(std::string_view name)
{
    // The font database needs a GUI application; without one nothing is installed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (family.isEmpty())
        return false;
    if (QFontDatabase::hasFamily(family))
        return true;
    if (QFontDatabase::hasFamily(QString::fromStdString(SubstituteFontFamily(name))))
        return true;
    for (const QString& substitute : QFont::substitutes(family))
        if (QFontDatabase::hasFamily(substitute))
            return true;
    return false;
}
