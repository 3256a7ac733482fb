#pragma once
// A finished recording as the recorder leaves it: two seconds of a grey picture and a tone,
// named "tandro_0.tdxrec" in `dir`. Empty when the writer could not make it.

#include "RcWriter.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cmath>
#include <vector>

inline QString rcSampleRecording(const QString &dir)
{
    QDir().mkpath(dir);
    RcWriter::Settings s;
    s.width = 320;
    s.height = 180;
    QString error;
    auto w = RcWriter::start(dir + "/tandro_0.mp4", s, &error);
    if (!w)
        return {};
    std::vector<uint8_t> frame(size_t(s.width * s.height * 4), 120);
    std::vector<float> block(480);
    int frames = 0;
    for (int tick = 0; tick < 200; ++tick) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = 0.2f * float(std::sin(double(tick * 480 + int(i)) * 0.06));
        w->appendAudio(block.data(), int(block.size()));
        for (; frames < (tick + 1) * 15 / 100; ++frames)
            w->appendVideo(frame.data(), frame.size());
    }
    if (!w->stop())
        return {};
    QFile::rename(dir + "/tandro_0.mp4", dir + "/tandro_0.tdxrec");
    return dir + "/tandro_0.tdxrec";
}
