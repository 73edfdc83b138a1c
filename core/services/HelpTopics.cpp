/*
 * Holds two fixed tables from context numbers to help pages and searches them front to back. The
 * books only view the tables through a span; tables and books have static storage, so the
 * references and topic pointers handed out stay valid while the program runs.
 */
#include "core/services/HelpTopics.h"

#include <array>

namespace {

// The array size must match the rows: a larger number would add rows with context 0 and a null
// page.
constexpr std::array<THelpTopic, 18> EditorTopics{{
    {10, "new-map.html", ""},
    {20, "extract-templates.html", ""},
    {30, "print.html", ""},
    {40, "extract-borders.html", ""},
    {50, "map-size.html", ""},
    {60, "map-type.html", ""},
    {70, "projection.html", ""},
    {80, "geodata.html", ""},
    {90, "object-properties.html", ""},
    {100, "town-search.html", ""},
    {110, "text-style.html", ""},
    {120, "symbol-style.html", ""},
    {130, "picture-style.html", ""},
    {140, "path-style.html", ""},
    {150, "contact.html", ""},
    {230, "map-type.html", "land"},
    {240, "map-type.html", "sea"},
    {250, "map-type.html", "waters"},
}};

// The studio shows the shared geodata notices too, whose Help asks for 80.
constexpr std::array<THelpTopic, 5> StudioTopics{{
    {20, "new-animation.html", ""},
    {30, "film-settings.html", ""},
    {40, "make-film.html", ""},
    {50, "duration-change.html", ""},
    {80, "geodata.html", ""},
}};

} // namespace

const THelpBook& EditorHelpBook()
{
    static const THelpBook book{"index.html", EditorTopics};
    return book;
}

const THelpBook& StudioHelpBook()
{
    static const THelpBook book{"studio.html", StudioTopics};
    return book;
}

// A number has meaning only together with its book: 20 leads to extract-templates.html in the
// editor and to new-animation.html in the studio.
const THelpTopic* FindHelpTopic(const THelpBook& book, int32_t context)
{
    for (const THelpTopic& topic : book.Topics)
        if (topic.Context == context)
            return &topic;
    return nullptr;
}
