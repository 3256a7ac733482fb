#pragma once
// A finished recording as the recorder leaves it: `seconds` of a grey picture and a tone,
// named "tandro_0.tdxrec" in `dir`. After its first second the picture may stop for
// `soundAloneMs` (the sound runs on alone, as when no frame reached the recorder). Empty when the
// writer could not make it.

#include "RcWriter.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cmath>
#include <vector>

inline QString rcSampleRecording(const QString &dir, int seconds = 2, int soundAloneMs = 0)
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
    for (int tick = 0; tick < seconds * 100; ++tick) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = 0.2f * float(std::sin(double(tick * 480 + int(i)) * 0.06));
        w->appendAudio(block.data(), int(block.size()));
        const bool pictureStopped = tick >= 100 && tick < 100 + soundAloneMs / 10;
        for (; frames < (tick + 1) * s.fps / 100; ++frames) {
            if (pictureStopped)
                continue;
            // Made faster than it plays: each frame waits for the encoder to take the last ones,
            // which the writer would otherwise drop as a live recorder's backlog.
            TestEnv::waitFor([&] { return w->videoBacklog() < 3; }, 10000);
            w->appendVideo(frame.data(), frame.size());
        }
    }
    if (!w->stop())
        return {};
    QFile::rename(dir + "/tandro_0.mp4", dir + "/tandro_0.tdxrec");
    return dir + "/tandro_0.tdxrec";
}

// The file's SHA-256, empty when it cannot be read.
inline QByteArray rcDigest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Runs this test program again as a child with `name` set to `value`; true when it ended within
// the time with exit code 0. A child that does not end is killed.
inline bool rcRunChild(const char *name, const QString &value, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(name), value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        return false;
    }
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}
