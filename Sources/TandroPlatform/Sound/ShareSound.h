#pragma once
// The computer's sound for a screen share without this app's own playback (the meeting's
// voices would go back to the people speaking): every other application's stream moves onto a
// sink of the share's own, its monitor is looped back to the user's output so they still hear
// their computer, and that monitor is what is captured. Stopping moves the streams back and
// unloads what was loaded; what was loaded is written down first, so a crash is undone at the
// next start. Main thread.

#include "SoundServer.h"

#include <QString>

#include <map>
#include <set>
#include <memory>

namespace tandro::platform {

class ShareSound
{
public:
    // `recordPath`: where the routing in force is written down; `ownProcess`: whose streams stay.
    ShareSound(std::unique_ptr<SoundServer> server, QString recordPath, qint64 ownProcess);
    ~ShareSound();

    // The installed sound server (PulseAudio, or PipeWire's Pulse server), this process.
    static std::unique_ptr<ShareSound> makeDefault(const QString &recordPath);

    // Undoes what a share that did not stop left on the server; safe when nothing was left.
    void recover();
    // Routes and returns the source to capture; an empty answer says why in `error`.
    std::optional<QString> start(QString *error = nullptr);
    bool running() const { return !m_shareSink.isEmpty(); }
    // Moves streams that began playing since; false when the server went away (the routing is
    // then forgotten: a server that comes back has none of it).
    bool follow();
    void stop();
    tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> openCapture();

    // Whether a stream stays where it plays: this process's, a loopback's, or already shared.
    bool keeps(const SoundStream &s) const;
    const std::map<uint32_t, QString> &moved() const { return m_moved; }
    QString shareSink() const { return m_shareSink; }
    SoundServer &server() { return *m_server; }

private:
    void save() const;
    void unloadOurs();

    std::unique_ptr<SoundServer> m_server;
    QString m_recordPath;
    qint64 m_ownProcess;
    QString m_shareSink;
    QString m_output;
    std::vector<uint32_t> m_modules;
    std::map<uint32_t, QString> m_moved; // stream -> the sink it came from
    std::set<uint32_t> m_released;       // moved away by the user: left where they put it
};

} // namespace tandro::platform
