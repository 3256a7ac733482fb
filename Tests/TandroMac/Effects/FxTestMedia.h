#pragma once
// Pictures and clips the effects tests make for themselves: a hand-written huge PNG (only its
// rows of zeros are compressed, so it costs little to make) and short encoded video clips.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gst/gst.h>
#include <zlib.h>

namespace FxTestMedia {

inline void chunk(QFile &f, const char *type, const QByteArray &data)
{
    const quint32 n = quint32(data.size());
    const char len[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    f.write(len, 4);
    QByteArray body(type, 4);
    body += data;
    f.write(body);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    const char c[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    f.write(c, 4);
}

// A valid one-bit grey PNG of width x height, all black.
inline bool hugePng(const QString &path, quint32 width, quint32 height)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    for (quint32 v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr += char(v >> s);
    ihdr += QByteArray("\x01\x00\x00\x00\x00", 5);
    chunk(f, "IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(int(1 + (width + 7) / 8), 0);
    QByteArray out(1 << 16, 0), idat;
    for (quint32 y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            idat.append(out.constData(), out.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(f, "IDAT", idat);
    chunk(f, "IEND", {});
    return true;
}

// Plays a pipeline that writes a file until its end; false on an error or past the timeout.
inline bool runToEnd(const QByteArray &desc, int timeoutSeconds)
{
    GError *err = nullptr;
    GstElement *p = gst_parse_launch(desc.constData(), &err);
    g_clear_error(&err);
    if (!p)
        return false;
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(p);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutSeconds) * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return ok;
}

// An H.264 clip in MP4 of `frames` frames of the test pattern at 30 fps; `raw` picks the
// encoder's input format and the pattern (",format=I420" and "blue", say).
inline bool clip(const QString &path, int width, int height, int frames, const QString &raw = QString(),
                 const QString &pattern = QStringLiteral("ball"))
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    const QByteArray desc = QStringLiteral("videotestsrc num-buffers=%1 pattern=%6 ! video/x-raw%5,width=%2,height=%3,"
                                           "framerate=30/1 ! x264enc speed-preset=ultrafast key-int-max=5 ! mp4mux ! "
                                           "filesink location=\"%4\"")
                                .arg(frames)
                                .arg(width)
                                .arg(height)
                                .arg(path, raw, pattern)
                                .toUtf8();
    return runToEnd(desc, 60);
}

} // namespace FxTestMedia
