/*
 * Turns each call into a TLabel row, in call order, and returns null; the object list passed in is
 * left as it is. A test can then query the labels through Has and Count or read both vectors
 * directly.
 */
#pragma once
// Records the labels and symbols the map layers hand over instead of making objects.
#include <algorithm>
#include <string>
#include <vector>

#include "core/mapdraw/GeneratedObjects.h"

class TRecordingFactory : public TGeneratedObjectFactory {
public:
    struct TLabel {
        std::string Key, Text;
        int32_t X, Y;
        double Lon, Lat;
        int32_t Dx, Dy;
    };
    TVectorObject* AddText(TObjectList&, const TTextArtRec& style, const TObjectInitRec& init, int32_t dx,
                           int32_t dy) override
    {
        Labels.push_back({std::string(init.Header.GenKey.str()), style.Text.str(), init.CurrentPos.X,
                          init.CurrentPos.Y, init.CurrentPos.Lon, init.CurrentPos.Lat, dx, dy});
        return nullptr;
    }
    TVectorObject* AddSymbol(TObjectList&, TConstSymbolArtRef style, const TObjectInitRec& init) override
    {
        // A symbol's style name goes into Text, and both offsets are 0 because this call has none.
        Symbols.push_back({std::string(init.Header.GenKey.str()), style.Rec.Name.str(), init.CurrentPos.X,
                           init.CurrentPos.Y, init.CurrentPos.Lon, init.CurrentPos.Lat, 0, 0});
        return nullptr;
    }
    bool Has(const std::string& key) const
    {
        return std::any_of(Labels.begin(), Labels.end(), [&](const TLabel& l) { return l.Key == key; });
    }
    // Counts labels by the first character of their key; symbols are left out, and an empty key
    // reads as a null character.
    int Count(char kind) const
    {
        return static_cast<int>(std::count_if(Labels.begin(), Labels.end(),
                                               [&](const TLabel& l) { return l.Key[0] == kind; }));
    }
    std::vector<TLabel> Labels;
    std::vector<TLabel> Symbols;
};
