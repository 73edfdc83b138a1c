/*
 * Supplies answers where no real box can ask: a closed box gets a fixed answer by its button set,
 * and the headless twin records each box and replays queued answers.
 */
#include "platform/MessageBoxes.h"


TMessageAnswer ClosedAnswer(TMessageButtons buttons)
{
    switch (buttons) {
    case TMessageButtons::Ok: return TMessageAnswer::Ok;
    case TMessageButtons::YesNo: return TMessageAnswer::No;
    // Both sets have a Cancel button, so they share the return below the switch.
    case TMessageButtons::OkCancel:
    case TMessageButtons::YesNoCancel: break;
    }
    return TMessageAnswer::Cancel;
}

TMessageAnswer TMessageBoxes::Ask(TMessageKind kind, const std::string& caption, const std::string& text,
                                 TMessageButtons buttons)
{
    Show(kind, caption, text);
    return ClosedAnswer(buttons);
}

void THeadlessMessageBoxes::Show(TMessageKind kind, const std::string& caption, const std::string& text)
{
    Shown.push_back({kind, caption, text, TMessageButtons::Ok});
}

TMessageAnswer THeadlessMessageBoxes::Ask(TMessageKind kind, const std::string& caption,
                                          const std::string& text, TMessageButtons buttons)
{
    Shown.push_back({kind, caption, text, buttons});
    if (Answers.empty())
        return ClosedAnswer(buttons);
    // A queued answer is returned as it is, without checking that the box offers that button.
    const TMessageAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}
