#pragma once
// The 24 small arrow buttons around the main map view for fine adjustment of
// the map border: at each edge an outer row that pushes the edge outward and an
// inner row that pulls it inward, by 1, 5 or 20 map pixels. A step changes the
// extract and the map size together, so the degrees per pixel stay the same.
#include <QPointer>
#include <QToolButton>

#include <array>
#include <cstdint>
#include <functional>

struct TMapSettingsRec;

enum TMapEdge : int32_t { EdgeTop = 0, EdgeBottom = 1, EdgeRight = 2, EdgeLeft = 3 };
enum TEdgeDirection : int32_t { EdgeOutward = 0, EdgeInward = 1 };

// One edge button; it knows its place in the table.
class TEdgeButton : public QToolButton {
    Q_OBJECT
public:
    TEdgeButton(int32_t edge, int32_t direction, int32_t step, QWidget* parent);
    const int32_t Edge;
    const int32_t Direction;
    const int32_t Step;
    // Mouse moves over the button (in the button's own coordinates).
    std::function<void(TEdgeButton&, QPoint)> OnMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

// [edge][direction][step]; empty until CreateEdgeButtons, and again when the
// view that owns the buttons is gone.
using TEdgeButtonTable = std::array<std::array<std::array<QPointer<TEdgeButton>, 3>, 2>, 4>;
extern TEdgeButtonTable EdgeButtons;

// 1 gives 5, 2 gives 20, any other step 1.
int32_t EdgeStepPixels(int32_t step);
// 22 x 14 on the top and bottom edges, 14 x 22 on the sides.
QSize EdgeButtonSize(int32_t edge);

// Creates the 24 buttons on the map view (hidden, with glyphs and hints); clicks
// and mouse moves go to the handlers.
void CreateEdgeButtons(QWidget* mapView, std::function<void(TEdgeButton&)> onClick,
                       std::function<void(TEdgeButton&, QPoint)> onMouseMove);
// Places the buttons around the centres of the view's sides, clear of its scroll bars.
// The hints in the interface language (the buttons are made before the
// localisation table is read, so the program sets them again once it is).
void SetEdgeButtonHints();
void LayoutEdgeButtons();
// Whether the button at [edge][direction] is shown for the settings.
bool EdgeButtonVisible(int32_t edge, int32_t direction, const TMapSettingsRec& settings,
                       bool fineAdjustmentVisible, uint8_t toolMode);
// Shows or hides every button from the current map's settings and the tool mode.
void UpdateEdgeButtonVisibility(bool fineAdjustmentVisible);
// Raises the buttons above the view's content while fine adjustment is shown.
void BringEdgeButtonsToFront(bool fineAdjustmentVisible);

// Moves one edge by the step's pixels (outward positive) at constant degrees per
// pixel; an edge beyond the world is cut back to it, with the size. A fixed
// size is kept (the caller recomputes the margins).
void MoveMapEdge(int32_t edge, int32_t direction, int32_t step, TMapSettingsRec& settings);
// The same for a button of the table; a button not in it changes nothing.
void MoveMapEdge(const TEdgeButton& button, TMapSettingsRec& settings);
