#pragma once
// Small modal notices and questions with one check box ("don't show again"),
// as the tile download shows them. A Qt twin (platform/widgets/QtCheckBoxPrompts.h) shows a real dialog; a headless
// twin records what would have been shown and answers from a script. The texts
// come translated.
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct TCheckBoxPrompt {
    std::string Caption;
    std::string Text;
    std::string CheckText;
    std::string YesText;   // the default button (OK, or Yes)
    std::string NoText;    // empty: a notice with the one button, which also closes it
    std::string HelpText;  // empty: no Help button
    std::function<void()> Help;    // the Help button and F1
    bool YesOnlyWhileUnchecked = false;
};

struct TCheckBoxAnswer {
    bool Yes = false;      // the default button was pressed; a closed question answers
                           // false, a closed notice true (its one button also cancels)
    bool Checked = false;  // the check box's state when the dialog closed
};

class TCheckBoxPrompts {
public:
    virtual ~TCheckBoxPrompts() = default;
    virtual TCheckBoxAnswer Ask(const TCheckBoxPrompt& prompt) = 0;
};

class THeadlessCheckBoxPrompts : public TCheckBoxPrompts {
public:
    // Takes the next of Answers; with none left the dialog counts as closed
    // with its box unchecked.
    TCheckBoxAnswer Ask(const TCheckBoxPrompt& prompt) override;
    std::vector<TCheckBoxPrompt> Shown;
    std::deque<TCheckBoxAnswer> Answers;
};
