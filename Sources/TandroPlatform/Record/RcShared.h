#pragma once
// Small helpers for the writers that encode into a file through GStreamer: this library's and the
// video diagnostic's. Each file names the ones it takes with a using-declaration.

#include <QFile>
#include <QString>

#include <gst/gst.h>

#include <mutex>

namespace RcShared {

inline void ensureGst()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// The pipeline of a launch line, or null with the parser's message (else the fallback) in error.
inline GstElement *launch(const QString &desc, QString *error, const QString &fallback)
{
    GError *err = nullptr;
    GstElement *pipeline = gst_parse_launch(desc.toUtf8().constData(), &err);
    if (!pipeline || err) {
        if (error)
            *error = err ? QString::fromUtf8(err->message) : fallback;
        g_clear_error(&err);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

// Points the pipeline's element named "sink" at the file.
inline void setSinkFile(GstElement *pipeline, const QString &path)
{
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    g_object_set(sink, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(sink);
}

} // namespace RcShared
