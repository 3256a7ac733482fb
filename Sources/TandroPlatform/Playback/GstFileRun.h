#pragma once
// A GStreamer pipeline run to its end while it writes a file: the short clips made for tests and
// the demo data.

#include <QByteArray>
#include <QString>

namespace tandro::playback {

// Runs `description`, whose file sink is named "out", with `location` as that sink's file; false
// with a reason when it does not parse, fails, or has not ended within a minute.
bool runToFile(const QString &description, const QByteArray &location, QString *error);

} // namespace tandro::playback
