#pragma once
// A file's video decoded into an app sink: filesrc ! decodebin ! videoconvert ! appsink in a new
// pipeline, the decoder's video pad linked to the converter once it appears. The thumbnails'
// first picture and the moving backgrounds read their files through it.

#include <QString>

#include <gst/gst.h>

#include <optional>

namespace tandro::playback {

struct GstFileDecode
{
    GstElement *pipeline = nullptr; // owns the rest
    GstElement *convert = nullptr;
    GstElement *sink = nullptr;
};

// None when an element is missing. `caps` (not taken) restrict what reaches the sink. The path
// goes in as a property, never through a pipeline description.
std::optional<GstFileDecode> makeFileDecode(const char *name, const QString &path, GstCaps *caps);

} // namespace tandro::playback
