#pragma once
// Scene-graph nodes for the kit's drawn items. A picture is drawn once with QPainter and kept
// as a texture: whole pictures are shared by every item of a window that shows the same one
// (same key), and a rounded fill keeps only its corners and one row and column, stretched by a
// nine-patch. A painted item kept two pictures of its full size instead.

#include <QColor>
#include <QSGNode>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QQuickItem;
class QQuickWindow;
class QSGTexture;

namespace ShSceneArt {

using Draw = std::function<void(QPainter *painter, const QRectF &bounds)>;

// The picture of the item's whole size, shared under the key (which must name everything the
// drawing depends on but the size and pixel ratio). Returns null for an empty item.
QSGNode *whole(QSGNode *old, QQuickItem *item, const QString &key, const Draw &draw);

// A picture whose middle row and column repeat: drawn over at most (2 * corner + 1) pixels
// each way and stretched to the item's size; corner is the widest curve, in item units.
QSGNode *stretched(QSGNode *old, QQuickItem *item, const QString &key, qreal corner, const Draw &draw);

// A picture that may be large (a gradient over a whole window): from 512 x 512 pixels the
// software renderer paints it on each frame it shows, keeping no picture; smaller ones, and
// other renderers, keep it as whole does. The drawing may run after the call returns, so it
// must hold its own copy of what it draws.
QSGNode *painted(QSGNode *old, QQuickItem *item, const QString &key, const Draw &draw);

// Starts drawing, on a worker thread, the picture whole() would draw for the item at its size
// now, so that whole() takes it ready rather than drawing it while the frame waits. Only for a
// large picture of a shown item; the drawing must hold its own copy of what it draws. A later
// size or key draws again in whole(), and the one drawn ahead is let go.
void drawAhead(QQuickItem *item, const QString &key, const Draw &draw);
// Lets go of what was drawn ahead for the item (it is going away).
void dropAhead(QQuickItem *item);

// No picture: an item with nothing to show.
QSGNode *nothing(QSGNode *old, QQuickItem *item);

// A key part naming a colour exactly.
QString colourKey(const QColor &colour);

// How many shared pictures a window holds now.
int sharedCount(QQuickWindow *window);

} // namespace ShSceneArt
