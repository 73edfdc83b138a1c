#pragma once
// Field-wise updates of style records (text, symbol, picture and path styles).
//
// Three-way merge (MergeStyleField): when a map is redrawn, a generated object
// takes the style of its regenerated twin only where the user has not changed it
// since the value was last applied. last is the value applied the previous time
// (kept in the object), current the object's value, next the value now offered.
//   - ordinals, integers, colours, strings: changed when next differs from
//     current; current := next when last equals current; last := next always.
//   - float64 (the pixel aspect): nothing when next equals current; otherwise
//     changed, and both last and current take next.
//
// Copy-if-changed (ApplyStyleFieldChange): when several objects are edited
// together, only what the user changed in the dialog (edited differs from
// initial) is copied into each target.
//
// Whether anything was different goes into the caller's own `changed` flag; the
// record-level operations (MergeSymbolArt, ApplyBildChanges, ...) start it false
// and return it, so no state is shared between unrelated calls.
//
// Pictures are operands of a presence flag and an owned object. Two pictures
// are the same when both are absent, or both present with equal contents
// (SameRG for rasters, SameMetafile for vector pictures). Copies are deep and
// reuse the target's existing object.
#include <cstdint>
#include <memory>

#include "core/graphics/Metafile.h"
#include "core/graphics/RasterImage.h"
#include "base/ShortString.h"

template <class T>
void MergeStyleField(bool& changed, T& last, T& current, const T& next)
{
    if (!(next == current))
        changed = true;
    if (last == current)
        current = next;
    last = next;
}

inline void MergeStyleField(bool& changed, double& last, double& current, const double& next)
{
    if (next == current)
        return;
    changed = true;
    last = next;
    current = next;
}

template <class T>
void ApplyStyleFieldChange(bool& changed, const T& initial, const T& edited, T& target)
{
    if (!(initial == edited)) {
        target = edited;
        changed = true;
    }
}

// --- pictures ---------------------------------------------------------------

inline bool SamePictureContent(const TRG& a, const TRG& b) { return SameRG(a, b); }
inline bool SamePictureContent(const TMetafile& a, const TMetafile& b) { return SameMetafile(a, b); }

inline void CopyPictureContent(TRG& target, const TRG& source) { AssignRG(target, source); }
inline void CopyPictureContent(TMetafile& target, const TMetafile& source) { target = source; }

inline std::unique_ptr<TRG> ClonePicture(const TRG& source) { return CloneRG(source); }
inline std::unique_ptr<TMetafile> ClonePicture(const TMetafile& source)
{
    return std::make_unique<TMetafile>(source);
}

// A picture operand: the presence flag (a byte of the record) and the owned
// object beside it. The picture is present when the flag is set and the object
// exists.
template <class T>
struct TPictureField {
    uint8_t& Flag;
    std::unique_ptr<T>& Object;
    bool Has() const { return Flag != 0 && Object != nullptr; }
};

template <class T>
struct TConstPictureField {
    const uint8_t& Flag;
    const std::unique_ptr<T>& Object;
    TConstPictureField(const uint8_t& flag, const std::unique_ptr<T>& object) : Flag(flag), Object(object) {}
    TConstPictureField(const TPictureField<T>& f) : Flag(f.Flag), Object(f.Object) {}
    bool Has() const { return Flag != 0 && Object != nullptr; }
};

template <class T>
bool SamePicture(TConstPictureField<T> a, TConstPictureField<T> b)
{
    if (a.Has() != b.Has())
        return false;
    return !a.Has() || SamePictureContent(*a.Object, *b.Object);
}

// target becomes a deep copy of source's picture, or loses its own when source
// has none.
template <class T>
void AssignPicture(TPictureField<T> target, TConstPictureField<T> source)
{
    if (source.Has()) {
        if (target.Object.get() != source.Object.get()) {
            if (target.Object)
                CopyPictureContent(*target.Object, *source.Object);
            else
                target.Object = ClonePicture(*source.Object);
        }
        target.Flag = 1;
    } else {
        target.Object.reset();
        target.Flag = 0;
    }
}

template <class T>
void MergeStylePicture(bool& changed, TPictureField<T> last, TPictureField<T> current, TConstPictureField<T> next)
{
    if (!SamePicture<T>(next, current))
        changed = true;
    if (SamePicture<T>(last, current))
        AssignPicture<T>(current, next);
    AssignPicture<T>(last, next);
}

// How a picture was copied by ApplyStylePictureChange.
enum class TPictureChange { None, Presence, Content };

template <class T>
TPictureChange ApplyStylePictureChange(bool& changed, TConstPictureField<T> initial, TConstPictureField<T> edited,
                                       TPictureField<T> target)
{
    if (initial.Has() != edited.Has()) {
        AssignPicture<T>(target, edited);
        changed = true;
        return TPictureChange::Presence;
    }
    if (edited.Has() && !SamePictureContent(*edited.Object, *initial.Object)) {
        AssignPicture<T>(target, edited);
        changed = true;
        return TPictureChange::Content;
    }
    return TPictureChange::None;
}
