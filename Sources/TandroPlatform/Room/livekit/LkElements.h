#pragma once
// An element of a media branch by its factory. A missing plugin is named in the log and gives
// null, so the branch can give up as a whole.

#include <QtGlobal>

#include <gst/gst.h>

namespace tandro::room {

inline GstElement *lkMake(const char *factory)
{
    GstElement *e = gst_element_factory_make(factory, nullptr);
    if (!e)
        qWarning("livekit: GStreamer element %s is missing", factory);
    return e;
}

} // namespace tandro::room
