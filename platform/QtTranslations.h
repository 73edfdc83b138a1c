#pragma once
// Qt's own texts (the standard buttons of message boxes, the colour and file
// dialogs, the edit menus of text fields) in the interface language, from the
// translations Qt ships. Our own texts come from the localisation table instead.
#include <cstdint>

// language: 0 English (Qt's texts as they are), 1 German. Replaces a translation
// installed before. False when the German translation cannot be found (Qt's
// English texts are shown then).
bool InstallQtTranslations(uint8_t language);
