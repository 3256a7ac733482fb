#pragma once
// Paints a drawing layer's objects into a view of the layer's size: lines, shapes, text, stamps,
// pointers, the fading of vanishing ink and the creators' names.

#include "InkObject.h"

#include <QSizeF>

class QPainter;
namespace tandro::annotation {
class InkLayer;
}

namespace ScInkPainter {

// Every object, each time: what a picture export draws; the window draws through ScInkCanvas.
void paint(QPainter &p, const tandro::annotation::InkLayer &layer, bool showNames, qint64 nowMs);
// One object with its creator's name label.
void paintOne(QPainter &p, const tandro::annotation::InkLayer &layer, const tandro::annotation::InkObject &o,
              bool showNames, qint64 nowMs);
void paintObject(QPainter &p, const tandro::annotation::InkObject &o, QSizeF size, qint64 nowMs);
// The width and height of a text or stamp in its font: the layer's box rule.
std::pair<double, double> measure(const tandro::annotation::InkObject &o);

} // namespace ScInkPainter
