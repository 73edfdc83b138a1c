#pragma once
// The Winkel tripel tables computed once per test program from our own projection
// code and installed as the process-wide tables the projections read.
#include <cstring>
#include <memory>

#include "core/geodata/WinkelTableMaker.h"
#include "core/geodata/WinkelTableFiles.h"

inline void InstallComputedWinkelTables()
{
    static const std::unique_ptr<TWinkelInverseTable> inverse = [] {
        auto t = std::make_unique<TWinkelInverseTable>();
        ComputeWinkelInverseTable(*t);
        return t;
    }();
    static const std::unique_ptr<TWinkelOutlineTable> outline = [] {
        auto t = std::make_unique<TWinkelOutlineTable>();
        ComputeWinkelOutlineTable(*t);
        return t;
    }();
    std::memcpy(&WinkelInverseTable(), inverse.get(), sizeof(TWinkelInverseTable));
    std::memcpy(&WinkelOutlineTable(), outline.get(), sizeof(TWinkelOutlineTable));
}
