/*
 * Plays back scripted answers in order while logging each prompt, and drops a scripted Yes where
 * the button would be blocked.
 */
#include "platform/CheckBoxPrompts.h"

TCheckBoxAnswer THeadlessCheckBoxPrompts::Ask(const TCheckBoxPrompt& prompt)
{
    Shown.push_back(prompt);
    if (Answers.empty())
        return {prompt.NoText.empty(), false};
    TCheckBoxAnswer answer = Answers.front();
    Answers.pop_front();
    if (prompt.YesOnlyWhileUnchecked && answer.Checked)
        answer.Yes = false;  // the Yes button cannot be pressed then
    return answer;
}
