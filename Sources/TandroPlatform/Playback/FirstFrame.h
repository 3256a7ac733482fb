#pragma once
// The first picture of a video file, for a thumbnail: decoded by GStreamer and cut down to a
// longest edge. It blocks while the file is opened and decoded, so it runs off the main thread.

#include <QColor>
#include <QImage>
#include <QString>

namespace tandro::playback {

// A null image and the reason when the file holds no video that decodes.
QImage firstVideoFrame(const QString &path, int maxEdge, QString *error = nullptr);

// Writes a short H.264 MP4 of one plain colour; false with a reason.
bool writeColourClip(const QString &path, int seconds, int width, int height, QColor colour, QString *error = nullptr);

} // namespace tandro::playback
