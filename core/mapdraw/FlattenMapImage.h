#pragma once
// A map view's picture with its vector objects drawn in, for saving and printing.
class TRG;
class TRGImage;
class TObjectList;
struct TMapSettingsRec;

// With a transparent background around a curved outline (Winkel tripel,
// orthographic) the objects are blended in by hand, so the area outside the
// outline stays transparent; otherwise, and should that fail, the view's own
// flattening. Never fails.
void FlattenMapImage(const TRGImage& source, TRGImage& target, const TObjectList& objects,
                     const TMapSettingsRec& settings);

// The same picture into a raster, for a view that is let go afterwards: where
// the view's own flattening applies, the view's bitmap is handed over to the
// raster and the objects drawn into it instead of into a copy, which leaves the
// view with an empty bitmap (its objects stay).
void FlattenMapImageInto(TRGImage& source, TRG& target, const TObjectList& objects,
                         const TMapSettingsRec& settings);
