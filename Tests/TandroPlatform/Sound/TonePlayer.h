#pragma once
// A tone played on the sound server by a process of the test's own (the test program started
// again with `--play-tone <Hz> [<right Hz>]`), ending with its parent. With a second frequency
// the left and right channels play different tones.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gst/gst.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/prctl.h>

// In the child: plays until killed, and prints "playing" once its stream is on the server.
// Returns false when the arguments do not ask for a tone.
inline bool playToneIfAsked(int argc, char *argv[])
{
    if (argc < 3 || std::strcmp(argv[1], "--play-tone") != 0)
        return false;
    gst_init(nullptr, nullptr);
    // Each tone panned hard to its side, then mixed.
    const auto side = [](const char *hz, const char *pan) {
        return std::string("audiotestsrc is-live=true volume=0.5 freq=") + hz +
               " ! audioconvert ! audiopanorama method=simple panorama=" + pan + " ! both. ";
    };
    const std::string line =
        argc >= 4 ? "audiomixer name=both ! audioconvert ! pulsesink " + side(argv[2], "-1") + side(argv[3], "1")
                  : std::string("audiotestsrc is-live=true volume=0.5 freq=") + argv[2] + " ! audioconvert ! pulsesink";
    GstElement *pipeline = gst_parse_launch(line.c_str(), nullptr);
    if (!pipeline)
        std::exit(1);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The sink prerolls only once its stream is connected; before that the server may list
    // pulsesink's short-lived format probe instead, which would read as the tone's stream.
    GstState state = GST_STATE_NULL;
    if (gst_element_get_state(pipeline, &state, nullptr, 30 * GST_SECOND) == GST_STATE_CHANGE_FAILURE ||
        state != GST_STATE_PLAYING)
        std::exit(1);
    std::fputs("playing\n", stdout);
    std::fflush(stdout);
    GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    std::exit(0);
}

class TonePlayer
{
public:
    ~TonePlayer() { stop(); }
    // Starts the tone; true once it plays on the server.
    bool start(int hz, int rightHz = 0)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QStringList args{QStringLiteral("--play-tone"), QString::number(hz)};
        if (rightHz > 0)
            args << QString::number(rightHz);
        m_process.start(QCoreApplication::applicationFilePath(), args);
        if (!m_process.waitForStarted(5000))
            return false;
        // A sanitizer build's child takes seconds to reach the line.
        QDeadlineTimer deadline(30000);
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running && !deadline.hasExpired())
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        return m_process.canReadLine() && m_process.readLine().trimmed() == "playing";
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};
