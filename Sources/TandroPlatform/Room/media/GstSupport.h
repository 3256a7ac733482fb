#pragma once
// Small helpers over GStreamer's C interface, shared by the capture and playback backends.

#include "../RoomError.h"

#include <QString>

#include <gst/gst.h>

namespace tandro::room::gst {

void ensureInitialised();
// Keeps GStreamer's plugin registry in that folder (made when missing) unless the environment
// already names one; before GStreamer starts. The registry is written once there and read on
// later starts instead of scanning every plugin again.
void keepRegistryIn(const QString &folder);
// Where keepRegistryIn puts the registry for that folder.
QString registryFileIn(const QString &folder);
// A new element of that factory, or null when this GStreamer has none.
GstElement *make(const char *factory);
// Whether this build's GStreamer has the element, so a backend can refuse early.
bool hasElement(const char *factory);
// Sets the pipeline playing and waits (bounded) until it runs or reports an error.
RoomResult<void> play(GstElement *pipeline, RoomErrorKind openFailure);
void stop(GstElement *pipeline);
// Stops the pipeline and drops it, but takes `source` out first: its owner keeps it for the
// next pipeline. Nothing when there is no pipeline; it is null afterwards.
void dropKeeping(GstElement *&pipeline, GstElement *source);

} // namespace tandro::room::gst
