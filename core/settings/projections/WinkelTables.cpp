/*
 * Holds both Winkel tables in static storage, zero-filled until something loads them.
 */
#include "core/settings/projections/WinkelTables.h"

TWinkelInverseTable& WinkelInverseTable()
{
    static TWinkelInverseTable table{};
    return table;
}

TWinkelOutlineTable& WinkelOutlineTable()
{
    static TWinkelOutlineTable table{};
    return table;
}
