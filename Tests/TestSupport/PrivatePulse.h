#pragma once
// A PulseAudio server of the test's own, in a temporary folder: no default script, only the
// native socket and the null sinks and sources the test loads. The process's clients reach it
// through PULSE_SERVER. The server ends with the fixture, and by itself a minute after its last
// client went, so a test killed on a timeout leaves nothing running. The minute is longer than a
// test's stretch without sound (video checks under the sanitizers take half a minute): a server
// that left in such a stretch was gone when the next audio check asked for it.

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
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
        QProcessEnvironment env = ownEnvironment();
        env.remove(QStringLiteral("PULSE_SERVER"));
        // No session bus and no display: the server claims a name on the bus, and a second test's
        // server finding the name taken exits; without a display libdbus cannot autolaunch one.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DISPLAY"));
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
        QProcessEnvironment env = ownEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), m_address);
        // Its words and numbers untranslated, whatever the language the tests run in.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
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
    // GStreamer's pulsesink connects a short-lived "pulsesink probe" stream to test a format before
    // its own: not counted, or a check could see the probe, then nothing, then the real stream.
    QStringList streamDevices(bool playback) const
    {
        const QString kind = playback ? QStringLiteral("sinks") : QStringLiteral("sources");
        const QString streams = playback ? QStringLiteral("sink-inputs") : QStringLiteral("source-outputs");
        const QString deviceKey = playback ? QStringLiteral("sink") : QStringLiteral("source");
        QHash<qint64, QString> names;
        const QJsonArray devices = jsonList({QStringLiteral("short"), kind});
        for (const QJsonValue &d : devices)
            names.insert(d[QStringLiteral("index")].toInteger(), d[QStringLiteral("name")].toString());
        QStringList out;
        for (const QJsonValue &s : jsonList({streams})) {
            if (s[QStringLiteral("properties")][QStringLiteral("media.name")].toString() ==
                QLatin1String("pulsesink probe"))
                continue;
            const qint64 device = s[deviceKey].toInteger(-1);
            out.append(names.value(device, QString::number(device)));
        }
        return out;
    }

private:
    // `pactl -f json list <args>`; empty when it failed.
    QJsonArray jsonList(QStringList args) const
    {
        args.prepend(QStringLiteral("list"));
        args.prepend(QStringLiteral("--format=json"));
        return QJsonDocument::fromJson(pactl(args).second.toUtf8()).array();
    }

    // The caller's environment with HOME and the XDG folders in this server's folder: the server's
    // cookie and runtime files, and pactl's client settings, are nobody else's.
    QProcessEnvironment ownEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        return env;
    }

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_address;
};
