#pragma once
// The style dialogs that the objects' EditDialog opens in the programs: the
// text, symbol, picture and path style dialogs (text and symbol with their
// "use for all towns" button hidden). A hook that is set replaces the dialog
// of its kind.
#include <functional>

#include "core/objects/ObjectEditing.h"

class TObjectStyleDialogs : public TObjectStyleEditor {
public:
    int EditTextStyle(TTextArtRec& style) override;
    int EditSymbolStyle(TSymbolArtRef style) override;
    int EditPictureStyle(TBild& style) override;
    int EditPathStyle(TPath& style) override;

    std::function<int(TBild&)> PictureDialog;
    std::function<int(TPath&)> PathDialog;
};

// The program's instance, installed as the objects' style editor.
TObjectStyleDialogs& InstallObjectStyleDialogs();
