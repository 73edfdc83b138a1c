#pragma once
// How objects reach the windows that edit them. Two seams keep the objects (and
// their tests) free of windows:
//  - TObjectStyleEditor opens the style dialog of a kind on a style. The
//    program installs the real dialogs at start-up (InstallObjectStyleDialogs,
//    ui/ObjectStyleDialogs.h); a test installs its own. Without one,
//    EditDialog opens nothing and reports Cancel.
//  - TObjectPropertyFrames holds the kind frames of the property window as
//    plain values. An object shows itself by filling them (ShowProperties);
//    the window puts them on its controls, and before it asks the selection to
//    take the user's values (ReadProperties) it writes the controls back.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/graphics/ColorHelpers.h"

struct TTextArtRec;
struct TSymbolArtRef;
class TBild;
class TPath;

// The result of a style dialog that took the edit.
inline constexpr int StyleDialogOk = 1;
inline constexpr int StyleDialogCancel = 2;

class TObjectStyleEditor {
public:
    virtual ~TObjectStyleEditor() = default;
    // Each edits the style in place and returns StyleDialogOk when the user
    // took the edit; any other result leaves the style as it was.
    virtual int EditTextStyle(TTextArtRec& style) = 0;
    virtual int EditSymbolStyle(TSymbolArtRef style) = 0;
    virtual int EditPictureStyle(TBild& style) = 0;
    virtual int EditPathStyle(TPath& style) = 0;
};

// The installed editor, nullptr when none.
TObjectStyleEditor* ObjectStyleEditor();
// Installs an editor (the caller keeps ownership; nullptr removes it) and
// returns the one installed before.
TObjectStyleEditor* SetObjectStyleEditor(TObjectStyleEditor* editor);

// The kind frames of the property window; None is the empty frame.
enum class TPropertyFrameKind { None, Text, Symbol, Picture, Path };

struct TTextPropertyFrame {
    std::vector<std::string> MemoLines;   // the text, one entry a line
    bool MemoEnabled = true;              // off for a multiple selection
    std::string FontSizeText;             // the font size box, as typed
    TColor Color = 0;
};

struct TSymbolPropertyFrame {
    int32_t Size = 0;
    bool ColorVisible = true;             // hidden for a picture symbol
    TColor Color = 0;
};

struct TPicturePropertyFrame {
    // The picture's own size, for the frame's aspect arithmetic while typing.
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    std::string WidthText;                // the two size boxes, as typed
    std::string HeightText;
    bool OriginalSize = false;
    bool FixAspect = false;
    bool SizesEnabled = true;             // the size boxes and keep aspect
};

struct TPathPropertyFrame {
    int32_t Width = 1;
    TColor Color = 0;
    double Smoothing = 0;
    double Progress = 100;                // percent
};

class TObjectPropertyFrames {
public:
    virtual ~TObjectPropertyFrames() = default;
    // Hides the other kind frames, shows this one and returns its height in
    // pixels (0 here: the values alone have no height).
    virtual int32_t ShowFrame(TPropertyFrameKind kind)
    {
        Shown = kind;
        return 0;
    }

    TPropertyFrameKind Shown = TPropertyFrameKind::None;
    TTextPropertyFrame Text;
    TSymbolPropertyFrame Symbol;
    TPicturePropertyFrame Picture;
    TPathPropertyFrame Path;
};

// A box that does not hold a whole number.
class ConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The decimal int32 in a box: an optional sign and digits, blanks around them
// allowed; anything else, or a number beyond int32, raises ConvertError.
int32_t BoxToInt(const std::string& text);
