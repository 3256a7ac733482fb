#pragma once
// Draws board elements with QPainter: one element at a time for the canvas, a whole board into a
// thumbnail, and the canvas frame with its grid and selection. Stateless and re-entrant, so
// thumbnails may be drawn on worker threads.

#include "PgWbDoc.h"

#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <QStringList>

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
};

void draw(QPainter &p, const PgWbElement &el, bool dark, bool polyline);
QImage preview(const PgWbDoc &doc, QSize size);
QPainterPath strokePath(const QList<PgWbPt> &pts);
QPainterPath polyPath(const QList<PgWbPt> &pts);
QList<PgWbPt> elbowOf(const QList<PgWbPt> &pts);
double fitFont(const QString &text, double w, double h, double start);
// The ink of a stroke colour, lightened in dark mode when it would vanish on the dark canvas.
quint32 ink(quint32 stroke, bool dark);
// A whole canvas frame; returns how many elements were drawn.
int paintFrame(QPainter &p, const Frame &f);
void drawSelection(QPainter &p, const Frame &f);

} // namespace PgWbRender
