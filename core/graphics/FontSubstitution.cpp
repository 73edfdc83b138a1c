#include "core/graphics/FontSubstitution.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace {

struct Substitute {
    const char* Face;
    const char* StandIn;
};

// Names are compared whole, so "Arial Narrow" does not match the "Arial" entry and the order of
// rows does not affect the lookup.
constexpr Substitute Substitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

std::string SubstituteFontFamily(std::string_view name)
{
    const QString face = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const Substitute& s : Substitutes)
        if (face.compare(QLatin1String(s.Face), Qt::CaseInsensitive) == 0)
            return s.StandIn;
    return std::string(name);
}

void RegisterFontSubstitutes()
{
    for (const Substitute& s : Substitutes) {
        const QString face = QString::fromLatin1(s.Face);
        if (!QFont::substitutes(face).contains(QLatin1String(s.StandIn), Qt::CaseInsensitive))
            QFont::insertSubstitution(face, QString::fromLatin1(s.StandIn));
    }
}

std::vector<std::string> SubstitutedFontFaces()
{
    std::vector<std::string> faces;
    for (const Substitute& s : Substitutes)
        faces.emplace_back(s.Face);
    return faces;
}
