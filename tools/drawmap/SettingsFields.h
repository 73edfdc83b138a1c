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

// Two lines per field the command line understands, for the usage text: its form,
// range and value in the defaults, then its meaning.
std::vector<std::string> SettingFieldNames(const TMapSettingsRec& defaults);

// For a "Field=value" whose field changes nothing in drawmap's map: why; else empty.
std::string UnusedFieldNote(const std::string& argument);

// Sizes the map the way the editor does, after the projection's extent limits:
// given only one size, the other follows the extract's proportions; given both, they
// are the picture, the extract widened to it as far as the world reaches and the rest
// a margin (FixedSize), or with FitToExtract the largest map of the extract's
// proportions inside them. A message when the size would leave its range.
std::string SizeMapLikeTheEditor(TMapSettingsRec& rec, bool widthGiven, bool heightGiven);
