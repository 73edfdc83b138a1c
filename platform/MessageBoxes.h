#pragma once
// The modal message boxes of the programs: one service with a Qt twin that shows
// a real box and a headless twin that records what would have been shown.
#include <string>
#include <vector>

enum class TMessageKind { Information, Error };

class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    // Shows the text with the icon of the kind and an OK button; returns when closed.
    virtual void Show(TMessageKind kind, const std::string& caption, const std::string& text) = 0;
};

class TQtMessageBoxes : public TMessageBoxes {
public:
    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override;
};

class THeadlessMessageBoxes : public TMessageBoxes {
public:
    struct TShown {
        TMessageKind Kind;
        std::string Caption;
        std::string Text;
    };
    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override;
    std::vector<TShown> Shown;
};
