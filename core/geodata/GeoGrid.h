#pragma once
// Fixed-size grids and tables of the geodata, indexed from 1 as the drawing code
// counts rows, columns and record numbers. Storage is one flat block so that a
// file is read or written with a single transfer; indices are range-checked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/RangeError.h"

template <typename Cell, int32_t Rows, int32_t Cols>
class TGeoGrid {
public:
    static constexpr int32_t RowCount = Rows;
    static constexpr int32_t ColCount = Cols;
    static constexpr size_t CellCount = size_t(Rows) * size_t(Cols);
    static constexpr size_t ByteSize = CellCount * sizeof(Cell);

    TGeoGrid() : cells_(new Cell[CellCount]()) {}

    Cell& operator()(int32_t row, int32_t col) { return cells_[index(row, col)]; }
    const Cell& operator()(int32_t row, int32_t col) const { return cells_[index(row, col)]; }

    Cell* data() { return cells_.get(); }
    const Cell* data() const { return cells_.get(); }
    void clear() { std::fill_n(cells_.get(), CellCount, Cell{}); }

private:
    static size_t index(int32_t row, int32_t col)
    {
        if (row < 1 || row > Rows || col < 1 || col > Cols)
            throw RangeError("range check error: grid index");
        return size_t(row - 1) * Cols + size_t(col - 1);
    }
    std::unique_ptr<Cell[]> cells_;
};

template <typename Rec, int32_t N>
class TGeoTable {
public:
    static constexpr int32_t Count = N;
    static constexpr size_t ByteSize = size_t(N) * sizeof(Rec);

    TGeoTable() : recs_(new Rec[N]()) {}

    Rec& operator[](int32_t i) { return recs_[index(i)]; }
    const Rec& operator[](int32_t i) const { return recs_[index(i)]; }

    Rec* data() { return recs_.get(); }
    const Rec* data() const { return recs_.get(); }
    void clear() { std::fill_n(recs_.get(), N, Rec{}); }

private:
    static size_t index(int32_t i)
    {
        if (i < 1 || i > N)
            throw RangeError("range check error: table index");
        return size_t(i - 1);
    }
    std::unique_ptr<Rec[]> recs_;
};
