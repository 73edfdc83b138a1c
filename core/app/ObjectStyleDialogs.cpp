#include "core/app/ObjectStyleDialogs.h"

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
    return PictureDialog ? PictureDialog(style) : StyleDialogCancel;
}

int TObjectStyleDialogs::EditPathStyle(TPath& style)
{
    return PathDialog ? PathDialog(style) : StyleDialogCancel;
}

TObjectStyleDialogs& InstallObjectStyleDialogs()
{
    static TObjectStyleDialogs dialogs;
    SetObjectStyleEditor(&dialogs);
    return dialogs;
}
