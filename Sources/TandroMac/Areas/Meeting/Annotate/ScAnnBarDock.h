#pragma once
// Where the annotation toolbar sits on the annotated screen: docked at the left or right edge
// when vertical, at the top when horizontal, and how a drag ends (snapped to the near side, or
// turned the other way when it was dragged away from the sides or to one). Global logical
// pixels, y downward.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

struct ScAnnBarDock
{
    // 1 left, 2 right (vertical), 3 top (horizontal).
    bool vertical = true;
    int edge = 1;
    // The remembered top-left corner, none until the toolbar was dragged.
    std::optional<QPoint> at;

    static constexpr int kSnapDistance = 70;

    // Cells are this long along the bar: fifteen and a separator fit the screen's side.
    static int pitch(double length);

    // A vertical toolbar keeps edge 1 or 2, else takes 1; a horizontal one always takes 3.
    void settleEdge();
    QPoint place(const QRect &screen, QSize bar) const;
    // After a drag that left the toolbar at `frame` with the pointer at `pointer`: true when the
    // toolbar turned and must be rebuilt (and placed again with its new size by placeTurned()).
    bool snap(const QRect &screen, const QRect &frame, QPoint pointer);
    // A toolbar turned horizontal by a drag is centred on the pointer once its size is known.
    void centreOn(int pointerX, QSize bar);
    void toggle();
};
