/*
 * Answers each style request with a dialog made for that one call and returns its result. For
 * pictures and paths a set hook is asked first, and then no dialog is made.
 */
#include "ui/ObjectStyleDialogs.h"

#include "ui/PathStyleDialog.h"
#include "ui/PictureStyleDialog.h"
#include "ui/SymbolStyleDialog.h"
#include "ui/TextStyleDialog.h"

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

// The static instance outlives the call, so the installed pointer stays valid; calling again
// installs the same object with its hooks.
TObjectStyleDialogs& InstallObjectStyleDialogs()
{
    static TObjectStyleDialogs dialogs;
    SetObjectStyleEditor(&dialogs);
    return dialogs;
}
