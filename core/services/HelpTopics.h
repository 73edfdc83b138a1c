#pragma once
// The help books of the two programs: which page of the help folder (and which
// anchor on it) belongs to each help context number the windows pass on their
// Help buttons and F1, and the contents page. Both languages' folders ("Help",
// "Hilfe") hold the same page names.
#include <cstdint>
#include <span>
#include <string>

struct THelpTopic {
    int32_t Context;
    const char* Page;
    const char* Anchor;  // empty: the top of the page
};

struct THelpBook {
    const char* ContentsPage;
    std::span<const THelpTopic> Topics;
};

// The editor: contexts 10 to 150 of its dialogs and 230, 240, 250 of the map
// type dialog's land, sea and waters tabs; contents "index.html".
const THelpBook& EditorHelpBook();
// The studio: its new-animation (20), film settings (30), make-film (40) and
// duration (50) dialogs, and the geodata notices it shares with the editor (80);
// contents "studio.html".
const THelpBook& StudioHelpBook();

// The topic of a context number; nullptr when the book has none.
const THelpTopic* FindHelpTopic(const THelpBook& book, int32_t context);
