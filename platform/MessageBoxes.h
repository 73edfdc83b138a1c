#pragma once
// The modal message boxes of the programs: one service with a Qt twin that shows
// a real box (platform/widgets/QtMessageBoxes.h) and a headless twin that records
// what would have been shown. The
// texts come translated; the buttons are Qt's standard buttons, which Qt's own
// translations (InstallQtTranslations) put into the interface language.
#include <deque>
#include <string>
#include <vector>

enum class TMessageKind { Information, Error, Warning, Question };
enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TMessageAnswer { Ok, Cancel, Yes, No };

class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    // Shows the text with the icon of the kind and an OK button; returns when closed.
    virtual void Show(TMessageKind kind, const std::string& caption, const std::string& text) = 0;
    // Asks with the given buttons and returns the one pressed. Closing the box
    // (Esc, the window's close button) answers Cancel where there is a Cancel
    // button and No otherwise, so a closed question never counts as Yes. Boxes
    // that cannot ask show the text and answer as if closed.
    virtual TMessageAnswer Ask(TMessageKind kind, const std::string& caption, const std::string& text,
                               TMessageButtons buttons);
};

class THeadlessMessageBoxes : public TMessageBoxes {
public:
    struct TShown {
        TMessageKind Kind;
        std::string Caption;
        std::string Text;
        TMessageButtons Buttons = TMessageButtons::Ok;
    };
    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override;
    // Takes the next of Answers; with none left the box counts as closed.
    TMessageAnswer Ask(TMessageKind kind, const std::string& caption, const std::string& text,
                       TMessageButtons buttons) override;
    std::vector<TShown> Shown;
    // What the user will press in the coming questions, in order.
    std::deque<TMessageAnswer> Answers;
};

// The answer of a question box that was closed without a button.
TMessageAnswer ClosedAnswer(TMessageButtons buttons);
