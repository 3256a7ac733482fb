#pragma once
// Draws board elements with QPainter: one element at a time for the canvas, a whole board into a
// thumbnail, and the canvas frame with its grid and selection. Stateless and re-entrant, so
// thumbnails may be drawn on worker threads.

#include "PgWbDoc.h"
#include "PgWbFrameCache.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <atomic>

class QPainter;

namespace PgWbRender {

// What a canvas frame shows: the board, its view and the transient state over it.
struct Frame
{
    const PgWbDoc *doc = nullptr;
    double zoom = 1;
    double panX = 0;
    double panY = 0;
    QSizeF size;
    bool dark = false;
    bool readOnly = false;
    QStringList sel;
    bool previewOn = false;
    const PgWbElement *draft = nullptr;
    // The element the inline text editor covers; not drawn.
    QString hiddenId;
    PgWbFrameCache *kept = nullptr;
    // Set from another thread when the picture being drawn is no longer wanted.
    const std::atomic<bool> *stop = nullptr;
};

// The elements a frame draws, in draw order, each id once, with the boxes they are culled by:
// where each can put ink, a text as far as its characters could run.
struct Order
{
    QList<int> index;
    QList<QRectF> box;
};

void draw(QPainter &p, const PgWbElement &el, bool dark, bool polyline, PgWbFrameCache *kept = nullptr);
// The same for an element drawn at `zoom` view pixels per board unit, where details narrower than
// a pixel are drawn with cheaper shapes that cover the same pixels; false when the element has no
// such details and draw() must draw it. Leaves the painter's pen and brush changed.
bool drawSmall(QPainter &p, const PgWbElement &el, bool dark, PgWbFrameCache *kept, double zoom);
// A sticky note's text over its fill, when it has one and the note is big enough to show it.
void drawStickyText(QPainter &p, const PgWbElement &e, PgWbFrameCache *kept);
quint32 stickyFill(const PgWbElement &e);
// The element's box with its sides made positive, and a colour given as 0xRRGGBB, opaque.
QRectF normalised(const PgWbElement &e);
// The filled head at the last of the points, drawn with the painter's pen.
void arrowHead(QPainter &p, const QList<PgWbPt> &pts, double width, const QColor &inkColour);
QColor rgb(quint32 c);
QImage preview(const PgWbDoc &doc, QSize size);
QPainterPath strokePath(const QList<PgWbPt> &pts);
QPainterPath polyPath(const QList<PgWbPt> &pts);
QList<PgWbPt> elbowOf(const QList<PgWbPt> &pts);
double fitFont(const QString &text, double w, double h, double start);
// A sticky note's text as drawn lines in a box: words wrap, and when the text is taller than the
// box the last line that fits is cut with an ellipsis.
QStringList stickyLines(const QString &text, const QFont &font, double w, double h);
// The ink of a stroke colour, lightened in dark mode when it would vanish on the dark canvas.
quint32 ink(quint32 stroke, bool dark);
// A whole canvas frame; returns how many elements were drawn.
int paintFrame(QPainter &p, const Frame &f);
Order frameOrder(const PgWbDoc &doc);
// The frame's elements that reach the view area (view pixels, grown by the culling margin),
// without background, draft or selection; returns how many were drawn.
int paintElements(QPainter &p, const Frame &f, const Order &order, const QRectF &area);
void drawSelection(QPainter &p, const Frame &f);
// Under the elements: the background and dot grid. Over them: the draft and the selection.
void paintBackdrop(QPainter &p, const Frame &f);
void paintOverlay(QPainter &p, const Frame &f);

} // namespace PgWbRender
