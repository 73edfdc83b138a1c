#pragma once
// What an undo or redo step tells the main window to do: redraw for a settings
// change, apply the returned objects, re-read the stacking order, and whether
// the neighbouring step belongs to it.
#include <cstdint>

// Object change kinds of an undo step and of applying its objects.
inline constexpr uint8_t ChangeInsert = 0;
inline constexpr uint8_t ChangeUpdate = 1;
inline constexpr uint8_t ChangeDelete = 2;

struct TWorkListResultRec {
    uint8_t SettingsChanged = 0;
    uint8_t ObjectsChanged = 0;
    uint8_t ViewImageChanged = 0;
    uint8_t Linked = 0;
    uint8_t ObjectChangeKind = ChangeInsert;
};
static_assert(sizeof(TWorkListResultRec) == 5);
