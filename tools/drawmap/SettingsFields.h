#pragma once
// The command line of drawmap: settings fields by their names in the record,
// each with the record's own meaning and range, and the area in true degrees.
#include <string>
#include <vector>

#include "core/settings/MapSettingsRec.h"

struct TDrawMapArea {
    bool Given = false;
    double West = -180, East = 180, South = -90, North = 90;  // true degrees, north positive
};

// Applies one "Field=value" argument to the record; "Area=W,E,S,N" goes into area.
// Returns an empty string when it was applied, else a message naming the argument.
std::string ApplySettingArgument(const std::string& argument, TMapSettingsRec& rec, TDrawMapArea& area);

// The extract of an area the way the editor sets it: relative to no rotation,
// latitude positive to the south (the centre is moved on by the drawing's own
// normalisation).
void SetAreaExtract(const TDrawMapArea& area, TMapSettingsRec& rec);

// A message when the projection cannot show the extract of the record: the two
// azimuthal projections show at most 180 x 180 degrees (a wider globe collapses into
// one colour). Empty when it can.
std::string CheckExtractForProjection(const TMapSettingsRec& rec);

// One line per field the command line understands, for the usage text.
std::vector<std::string> SettingFieldNames();
