#pragma once
// A PulseAudio server of the test's own, in a temporary folder: no default script, only the
// native socket and the null sinks and sources the test loads. The process's clients reach it
// through PULSE_SERVER. The server ends with the fixture, and by itself a minute after its last
// client went, so a test killed on a timeout leaves nothing running. The minute is longer than a
// test's stretch without sound (video checks under the sanitizers take half a minute): a server
// that left in such a stretch was gone when the next audio check asked for it.

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "TestEnv.h"

class PrivatePulse
{
public:
    PrivatePulse() = default;
    PrivatePulse(const PrivatePulse &) = delete;
    PrivatePulse &operator=(const PrivatePulse &) = delete;
    ~PrivatePulse() { stop(); }

    static bool installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
    }

    // Starts the server and points this process at it; false when it did not answer.
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        const QString socket = m_dir.path() + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--exit-idle-time=60"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!m_server.waitForStarted(5000))
            return false;
        m_address = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", m_address.toUtf8());
        return TestEnv::waitFor([this] { return pactl({QStringLiteral("info")}).first; }, 10000);
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }

    // Runs pactl against this server: whether it succeeded, and what it printed.
    std::pair<bool, QString> pactl(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), m_address);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return {false, {}};
        }
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAllStandardOutput())};
    }

    // Loads a module; its index, or -1.
    int load(const QString &module, const QString &args)
    {
        const auto [ok, out] = pactl({QStringLiteral("load-module"), module, args});
        bool number = false;
        const int index = out.trimmed().toInt(&number);
        return ok && number ? index : -1;
    }
    int nullSink(const QString &name) { return load(QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name); }
    int nullSource(const QString &name)
    {
        return load(QStringLiteral("module-null-source"), QStringLiteral("source_name=") + name);
    }
    bool unload(int index) { return pactl({QStringLiteral("unload-module"), QString::number(index)}).first; }

    // The names of the sinks (or sources) that this server's playback (or recording) streams use.
    QStringList streamDevices(bool playback) const
    {
        const QString kind = playback ? QStringLiteral("sinks") : QStringLiteral("sources");
        const QString streams = playback ? QStringLiteral("sink-inputs") : QStringLiteral("source-outputs");
        QHash<QString, QString> names;
        for (const QString &line : pactl({QStringLiteral("list"), QStringLiteral("short"), kind}).second.split(u'\n')) {
            const QStringList f = line.split(u'\t');
            if (f.size() > 1)
                names.insert(f[0], f[1]);
        }
        QStringList out;
        for (const QString &line : pactl({QStringLiteral("list"), QStringLiteral("short"), streams}).second.split(u'\n')) {
            const QStringList f = line.split(u'\t');
            if (f.size() > 1)
                out.append(names.value(f[1], f[1]));
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_address;
};
