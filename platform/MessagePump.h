#pragma once
// Long work runs on the GUI thread and lets pending window messages run at each
// progress report, so that Cancel and repainting still reach the user.
void ProcessPendingMessages();
