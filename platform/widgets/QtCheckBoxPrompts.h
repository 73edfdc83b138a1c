#pragma once
// The check-box prompts shown as real Qt dialogs.
#include "platform/CheckBoxPrompts.h"

class QWidget;

class TQtCheckBoxPrompts : public TCheckBoxPrompts {
public:
    // owner: the window the dialogs are centred on (the active window when null)
    explicit TQtCheckBoxPrompts(QWidget* owner = nullptr) : owner_(owner) {}
    TCheckBoxAnswer Ask(const TCheckBoxPrompt& prompt) override;

private:
    QWidget* owner_;
};
