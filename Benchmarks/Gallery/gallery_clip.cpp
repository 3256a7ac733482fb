// Encodes a .y4m clip once into one VP8 camera layer at the size, frame rate and bitrate given,
// with the app's own encoder settings (real-time, constant bitrate, no lag), so that the gallery
// benchmark's publishers replay it instead of each encoding the clip again. Writes each frame as
// a 4-byte little-endian length and its bytes.
// usage: gallery_clip IN.y4m OUT WIDTH HEIGHT FPS BITS_PER_SECOND
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s IN.y4m OUT WIDTH HEIGHT FPS BITS_PER_SECOND\n", argv[0]);
        return 2;
    }
    gst_init(nullptr, nullptr);
    const std::string desc = std::string("filesrc location=\"") + argv[1] +
                             "\" ! y4mdec ! videoscale ! videorate ! video/x-raw,width=" + argv[3] + ",height=" + argv[4] +
                             ",framerate=" + argv[5] + "/1 ! vp8enc deadline=1 cpu-used=-6 static-threshold=1 "
                             "keyframe-max-dist=3000 error-resilient=1 end-usage=cbr lag-in-frames=0 threads=1 "
                             "target-bitrate=" + argv[6] + " ! appsink name=out sync=false";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(desc.c_str(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "gallery_clip: %s\n", error ? error->message : "no pipeline");
        return 1;
    }
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    FILE *out = std::fopen(argv[2], "wb");
    if (!out || !sink) {
        std::fprintf(stderr, "gallery_clip: cannot write %s\n", argv[2]);
        return 1;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    int frames = 0;
    while (GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const uint32_t n = uint32_t(map.size);
            const unsigned char len[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
            std::fwrite(len, 1, 4, out);
            std::fwrite(map.data, 1, map.size, out);
            gst_buffer_unmap(buffer, &map);
            ++frames;
        }
        gst_sample_unref(sample);
    }
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    const bool failed = msg != nullptr;
    if (msg) {
        GError *e = nullptr;
        gst_message_parse_error(msg, &e, nullptr);
        std::fprintf(stderr, "gallery_clip: %s\n", e ? e->message : "error");
        g_clear_error(&e);
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    std::fclose(out);
    if (failed || frames == 0)
        return 1;
    std::printf("%d frames\n", frames);
    return 0;
}
