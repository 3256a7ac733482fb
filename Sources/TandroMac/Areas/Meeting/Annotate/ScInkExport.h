#pragma once
// Pictures of a drawing layer: its objects as they look now, one pixel per point of the layer,
// over a picture of the screen or white, written as PNG or one-page PDF into the user's
// pictures folder.

#include <QDateTime>
#include <QImage>
#include <QString>

namespace tandro::annotation {
class InkLayer;
}

namespace ScInkExport {

// Empty when the layer is smaller than one point either way.
QImage render(const tandro::annotation::InkLayer &layer, bool showNames, qint64 nowMs, const QImage &background = {});
// "Annotation 2026-12-28 031500.png" in the pictures folder's "Tandro" subfolder.
QString filePath(bool pdf, const QDateTime &local);
// The written file's path, or empty when nothing could be written.
QString save(const tandro::annotation::InkLayer &layer, bool pdf, bool showNames, qint64 nowMs,
             const QImage &background = {}, const QDateTime &local = QDateTime::currentDateTime());

} // namespace ScInkExport
