#pragma once
// The app's pump for one encryption-core session of one room connection: before every call into
// the core it pushes the room's facts, after it drains what the core queued (packets to publish,
// opened sealed packets, frame-encryption requests, a new view). Main thread only.

#include "MtClock.h"
#include "MtE2eeStatus.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct tdx_mt_e2ee;

namespace tandro::room {
class KeyProvider;
}

class MtE2eeLink;

// What the link needs of its meeting.
class MtE2eeLinkHost
{
public:
    virtual ~MtE2eeLinkHost() = default;
    virtual MtE2eeRoomState e2eeRoomState() = 0;
    // Through the meeting's ordered send chain, reliable; an empty topic is the default topic and
    // empty destinations mean everyone.
    virtual void e2eePublish(const QByteArray &payload, const QString &topic, const QStringList &to) = 0;
    // An opened sealed packet: to every data handler, then the meeting's own dispatch.
    virtual void e2eeDeliverOpened(const QByteArray &plain, const QString &sender) = 0;
    virtual void e2eeRequestEncryption(bool on) = 0;
    virtual MtE2eeLink *e2eeCurrentLink() const = 0;
    virtual void setE2eeStatus(const MtE2eeStatus &status) = 0;
};

// The queues the core's callbacks fill; the callbacks only queue, except the media key, which
// goes to the key provider at once.
struct MtE2eeBox
{
    std::shared_ptr<tandro::room::KeyProvider> keyProvider;
    bool canEncrypt = false;
    bool secretSet = false;
    struct Packet
    {
        QByteArray payload;
        QString topic;
        QStringList to;
    };
    QList<Packet> packets;
    QList<bool> requests;
    QList<std::pair<QByteArray, QString>> captions;
    bool viewChanged = false;
};

class MtE2eeLink
{
public:
    static constexpr int kTickMs = 500;
    static constexpr int kDrainRounds = 8;
    static constexpr qint64 kSealedRecentMs = 60000;

    using Uptime = std::function<qint64()>;

    // Null when the core refuses the session. `guard` is the host's object: the link does nothing
    // with the host once it is gone.
    static std::unique_ptr<MtE2eeLink> make(MtE2eeLinkHost *host, QObject *guard, const QString &me,
                                            std::shared_ptr<tandro::room::KeyProvider> keyProvider,
                                            MtClock &clock, Uptime uptime = {});
    ~MtE2eeLink();
    MtE2eeLink(const MtE2eeLink &) = delete;
    MtE2eeLink &operator=(const MtE2eeLink &) = delete;

    void start();
    void stop();
    bool hasSession() const { return m_handle != nullptr; }

    // True when the core took the packet to send it sealed (then it must not go out in plain).
    // `to` empty: everyone.
    bool sendSealed(const QByteArray &bytes, const QStringList &to = {});
    // True when the core consumed the received packet.
    bool takeData(const QByteArray &bytes, const QString &topic, const std::optional<QString> &sender);

    // The two halves around every core call; the session's event handlers use them too.
    void push();
    void drain();

    // The core calls the session's handlers go through.
    void onRoomChanged();
    void onConnectionChanged();
    void onEncryptionError();
    void onEncryptionResult(bool ok);

    const MtE2eeStatus &status() const { return m_status; }
    // Uptime in seconds of the last opened sealed packet, 0 when none.
    double sealedAt() const { return m_sealedAt; }
    qint64 nowMs() const;
    tandro::room::KeyProvider *keyProvider() const { return m_box ? m_box->keyProvider.get() : nullptr; }

private:
    MtE2eeLink(MtE2eeLinkHost *host, QObject *guard, const QString &me, MtClock &clock, Uptime uptime);
    bool hostAlive() const { return m_host && m_guard; }
    void refreshStatus();

    tdx_mt_e2ee *m_handle = nullptr;
    std::shared_ptr<MtE2eeBox> m_box;
    std::shared_ptr<MtE2eeBox> m_boxRef; // keeps the callbacks' user data alive until stop
    MtE2eeLinkHost *m_host;
    QPointer<QObject> m_guard;
    MtClock &m_clock;
    Uptime m_uptime;
    MtRepeater m_timer;
    double m_sealedAt = 0;
    QString m_lastLogged;
    MtE2eeStatus m_status;
    bool m_canEncrypt = false;
    QString m_me;
};

// The log line a status gives; the link writes it only when it changes.
QString mtE2eeStatusLine(const MtE2eeStatus &status);
