#pragma once
// Small helpers over GStreamer's C interface, shared by the capture and playback backends.

#include "../RoomError.h"

#include <gst/gst.h>

namespace tandro::room::gst {

void ensureInitialised();
// Whether this build's GStreamer has the element, so a backend can refuse early.
bool hasElement(const char *factory);
// Sets the pipeline playing and waits (bounded) until it runs or reports an error.
RoomResult<void> play(GstElement *pipeline, RoomErrorKind openFailure);
void stop(GstElement *pipeline);

} // namespace tandro::room::gst
