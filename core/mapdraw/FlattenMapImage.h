#pragma once
// A map view's picture with its vector objects drawn in, for saving and printing.
class TRGImage;
class TObjectList;
struct TMapSettingsRec;

// With a transparent background around a curved outline (Winkel tripel,
// orthographic) the objects are blended in by hand, so the area outside the
// outline stays transparent; otherwise, and should that fail, the view's own
// flattening. Never fails.
void FlattenMapImage(const TRGImage& source, TRGImage& target, const TObjectList& objects,
                     const TMapSettingsRec& settings);
