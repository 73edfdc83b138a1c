#pragma once
// State borders of the border layer: every border of the border table whose box
// lies in view, drawn as a line of the border width and colour. Unless borders may
// run over the ocean, the line fades out over the sea by the terrain's land mask.
// Internal borders have settings but no data: their drawing draws nothing.
struct TVectorDrawContext;

void DrawBorders(const TVectorDrawContext& c);
