#pragma once
// Whether the map core runs inside the studio. Set until the editor's program
// start clears it; the studio leaves it set, and the core then skips every
// editor-only step (splash, INI file, tool bars, status bar) and starts with a
// map size of its own.
extern bool HostedInStudio;
