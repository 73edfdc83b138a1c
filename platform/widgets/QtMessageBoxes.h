#pragma once
// The message boxes shown as real Qt boxes.
#include "platform/MessageBoxes.h"

class TQtMessageBoxes : public TMessageBoxes {
public:
    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override;
    TMessageAnswer Ask(TMessageKind kind, const std::string& caption, const std::string& text,
                       TMessageButtons buttons) override;
};
