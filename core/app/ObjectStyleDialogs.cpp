/*
 * Opens the style dialog that fits the kind of object and returns its result. Each call builds a
 * fresh dialog, so no dialog state carries over between edits.
 */
#include "core/app/ObjectStyleDialogs.h"

#include "core/app/PathStyleDialog.h"
#include "core/app/PictureStyleDialog.h"
#include "core/app/SymbolStyleDialog.h"
#include "core/app/TextStyleDialog.h"

int TObjectStyleDialogs::EditTextStyle(TTextArtRec& style)
{
    TTextAuswahlDialog dialog;
    return dialog.Execute(style, false);
}

int TObjectStyleDialogs::EditSymbolStyle(TSymbolArtRef style)
{
    TSymbolAuswahlDialog dialog;
    return dialog.Execute(style, false);
}

int TObjectStyleDialogs::EditPictureStyle(TBild& style)
{
    // A set PictureDialog answers in place of the window, so no dialog is built; PathDialog works
    // alike.
    if (PictureDialog)
        return PictureDialog(style);
    TBildAuswahlDialog dialog;
    return dialog.Execute(style);
}

int TObjectStyleDialogs::EditPathStyle(TPath& style)
{
    if (PathDialog)
        return PathDialog(style);
    TPathAuswahlDialog dialog;
    return dialog.Execute(style);
}

TObjectStyleDialogs& InstallObjectStyleDialogs()
{
    // The registered pointer must outlive this call, hence the static object; calling again
    // registers the same one.
    static TObjectStyleDialogs dialogs;
    SetObjectStyleEditor(&dialogs);
    return dialogs;
}
