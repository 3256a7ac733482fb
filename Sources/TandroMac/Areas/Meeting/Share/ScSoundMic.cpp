/*
 * Keeps the local microphone track live but silent while shared sound needs it, and later returns
 * it to an ordinary mute. beginWith() takes a port, starts the half-second watch and, unless the
 * track is live already, opens it at volume zero. m_active says the sound runs, m_softMuted that
 * the user counts as muted, and m_guarding that the volume is held at zero; the guard can outlast
 * the sound. tick() drives the way back and ends in release(). Packets from peers feed a separate
 * table of who is soft-muted.
 */
#include "ScSoundMic.h"

#include "MtClock.h"
#include "TdxLog.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

constexpr double kAbsentLimit = 5.0;
constexpr double kAnnounceEvery = 10.0;
constexpr double kMuteAskEvery = 2.0;
// Outlasts two lost repeats of the ten-second announcement: a peer last heard at 0 still counts at
// 24.
constexpr double kPeerFresh = 25.0;

} // namespace

ScSoundMic::ScSoundMic(MtClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

ScSoundMic::~ScSoundMic() = default;

ScSoundMic &ScSoundMic::shared()
{
    static ScSoundMic *mic = new ScSoundMic(MtClock::system());
    return *mic;
}

double ScSoundMic::now() const
{
    return double(m_clock.now().toMSecsSinceEpoch()) / 1000.0;
}

void ScSoundMic::post()
{
    emit noticed();
}

void ScSoundMic::announce(bool muted)
{
    post();
    m_lastSent = now();
    if (!m_port)
        return;
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("mic_soft")}, {QStringLiteral("muted"), muted}};
    m_port->send(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void ScSoundMic::askMute()
{
    if (m_port)
        m_port->switchMic(false, [](const QString &) {});
}

void ScSoundMic::setVolume(float v)
{
    if (m_port && m_port->micVolume() != v)
        m_port->setMicVolume(v);
}

void ScSoundMic::stopWatch()
{
    if (!m_watch)
        return;
    // The watch may be stopping from inside its own firing: it is released on a later turn.
    m_watch->cancel();
    std::shared_ptr<MtTimer> keep(std::move(m_watch));
    QMetaObject::invokeMethod(this, [keep] {}, Qt::QueuedConnection);
}

QString ScSoundMic::begin(MeetingBridge *bridge, tandro::room::AudioDeviceManager &fallback)
{
    return beginWith(ScSoundMicPort::forBridge(bridge, fallback));
}

QString ScSoundMic::beginWith(std::unique_ptr<ScSoundMicPort> port)
{
    m_port = std::move(port);
    m_active = true;
    m_absentSince = 0;
    if (!m_watch)
        m_watch = m_clock.schedule(500, true, [this] { tick(); });
    emit changed();
    const ScSoundMicPort::MicState state = m_port ? m_port->micState() : ScSoundMicPort::NoTrack;
    if (state == ScSoundMicPort::Live) {
        if (m_guarding) {
            m_softMuted = true;
            emit changed();
            announce(m_softMuted);
        }
        return QString();
    }
    if (m_port && m_port->micForbidden()) {
        TdxLog::line(QStringLiteral("share sound: the microphone track may not be opened here - no computer sound "
                                    "until the microphone is unmuted"));
        return QStringLiteral("Sharing without sound: your microphone is muted and cannot be opened in this meeting.");
    }
    // Silence comes before the track is opened, so the voice is not heard in between.
    setVolume(0.0f);
    m_guarding = true;
    m_softMuted = true;
    m_opening = true;
    emit changed();
    if (m_port) {
        QPointer<ScSoundMic> self(this);
        // meetingOpened() raises this number as well, so a late answer belonging to an earlier
        // meeting changes nothing here.
        const int generation = ++m_generation;
        m_port->switchMic(true, [self, generation](const QString &error) {
            if (error.isEmpty())
                TdxLog::line(QStringLiteral("share sound: the microphone track was opened for the computer's sound; "
                                            "the microphone itself is silent"));
            else
                TdxLog::line(QStringLiteral("share sound: the microphone track could not be opened - ") + error);
            // A meeting opened since owns the microphone now.
            if (!self || self->m_generation != generation)
                return;
            self->m_opening = false;
            if (self->m_active) {
                self->announce(self->m_softMuted);
            } else {
                // The sound ended while the track was still opening, when end() held back its
                // request; the mute is asked for now that the track has answered.
                self->m_muteAskedAt = self->now();
                self->askMute();
            }
        });
    }
    return QString();
}

void ScSoundMic::tick()
{
    if (!m_active && !m_guarding) {
        stopWatch();
        m_port.reset();
        return;
    }
    const bool hasRoom = m_port && m_port->alive() && m_port->hasRoom();
    const bool connected = hasRoom && m_port->connected();
    if (m_active && (!hasRoom || !connected)) {
        // Without a connected room the sound counts as over, yet the guard stays: the volume is
        // held at zero until the track's state can be read again.
        m_active = false;
        if (m_softMuted) {
            m_softMuted = false;
            post();
        }
        emit changed();
    }
    if (!m_guarding)
        return;
    setVolume(0.0f);
    if (m_opening)
        return;
    if (!connected) {
        m_absentSince = 0;
        return;
    }
    const double t = now();
    switch (m_port->micState()) {
    case ScSoundMicPort::NoTrack:
        // Zero means no count is running. A track missing since 100.0 is given up at the first
        // tick from 105.0 on; one that comes back live before then resets the count.
        if (m_absentSince == 0)
            m_absentSince = t;
        if (t - m_absentSince >= kAbsentLimit)
            release(QStringLiteral("there is no microphone track"));
        break;
    case ScSoundMicPort::Muted:
        release(QStringLiteral("the microphone track is muted"));
        break;
    case ScSoundMicPort::Live:
        m_absentSince = 0;
        if (m_active && m_softMuted) {
            if (t - m_lastSent >= kAnnounceEvery)
                announce(m_softMuted);
        } else if (t - m_muteAskedAt >= kMuteAskEvery) {
            // The sound is over but the track is still live: the mute is asked for again every two
            // seconds until the track reads Muted and release() restores the volume.
            m_muteAskedAt = t;
            askMute();
        }
        break;
    }
}

void ScSoundMic::release(const QString &reason)
{
    m_guarding = false;
    m_absentSince = 0;
    setVolume(1.0f);
    // The soft-mute was cleared earlier, by end() or by a lost room, so no packet goes out and
    // only the local signals remain.
    if (!m_softMuted) {
        post();
        emit changed();
        return;
    }
    m_softMuted = false;
    emit changed();
    announce(false);
    TdxLog::line(QStringLiteral("share sound: ") + reason +
                 QStringLiteral(" - the computer's sound waits for the next unmute"));
}

void ScSoundMic::end()
{
    if (!m_active)
        return;
    m_active = false;
    emit changed();
    // Without a guard the microphone is already the user's own and nothing has to be handed back.
    // With one, the port and the watch must live on until release().
    if (!m_guarding) {
        stopWatch();
        m_port.reset();
        return;
    }
    if (m_softMuted) {
        m_softMuted = false;
        emit changed();
        announce(false);
    }
    if (!m_opening && m_port && m_port->alive()) {
        m_muteAskedAt = now();
        askMute();
    }
    TdxLog::line(QStringLiteral("share sound: ended; the microphone goes back to muted the usual way"));
}

std::optional<bool> ScSoundMic::toggleFromUser()
{
    if (!m_active || !m_port || !m_port->alive())
        return std::nullopt;
    // A track that is still opening or not live cannot be switched at the mixer, so the button is
    // left to the caller.
    if (m_opening || m_port->micState() != ScSoundMicPort::Live)
        return std::nullopt;
    bool audible = false;
    QString line;
    if (m_softMuted) {
        m_softMuted = false;
        m_guarding = false;
        setVolume(1.0f);
        audible = true;
        line = QStringLiteral("share sound: microphone unmuted (the track was kept live for the computer's sound)");
    } else {
        setVolume(0.0f);
        m_guarding = true;
        m_softMuted = true;
        line = QStringLiteral("share sound: microphone muted at the mixer; its track stays live for the computer's sound");
    }
    emit changed();
    announce(m_softMuted);
    TdxLog::line(line);
    return audible;
}

void ScSoundMic::meetingOpened()
{
    if (m_active)
        return;
    stopWatch();
    const bool wasGuarding = m_guarding;
    m_guarding = false;
    m_softMuted = false;
    m_opening = false;
    m_absentSince = 0;
    m_others.clear();
    ++m_generation;
    if (wasGuarding && m_port)
        setVolume(1.0f);
    m_port.reset();
    emit changed();
}

void ScSoundMic::onPacket(const QString &type, const std::optional<QString> &sender, const QJsonObject &o)
{
    if (type != QLatin1String("mic_soft") || !sender || sender->isEmpty())
        return;
    // A missing or non-boolean value counts as not muted, so a malformed packet can remove a peer
    // but not add one.
    const QJsonValue v = o.value(QStringLiteral("muted"));
    const bool muted = v.isBool() && v.toBool();
    const double t = now();
    const auto it = m_others.find(*sender);
    if (it != m_others.end()) {
        // A repeat within 25 seconds only renews the time. A later one signals again, while a late
        // unmute removes the entry without a signal.
        const bool fresh = t - it.value() < kPeerFresh;
        if (muted) {
            it.value() = t;
            if (!fresh)
                post();
        } else {
            m_others.erase(it);
            if (fresh)
                post();
        }
        return;
    }
    if (muted) {
        m_others.insert(*sender, t);
        post();
    }
}
