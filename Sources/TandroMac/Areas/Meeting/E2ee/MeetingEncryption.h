#pragma once
// End-to-end encryption as one meeting sees it: the grant's mode and the host's switch of it, the
// encryption session of each room connection (the link) with its frame-encryption switch, the
// status the shield and the security card show, and the plaintext gate's drops. Owned by the
// meeting session; main thread.

#include "MtClock.h"
#include "MtE2eeLink.h"
#include "MtE2eeMode.h"
#include "MtE2eeStatus.h"
#include "MtSessionE2ee.h"
#include "MtTileModel.h"

#include "RoomError.h"
#include "RoomTypes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <functional>
#include <memory>
#include <optional>

namespace tandro::room {
class FrameCryptor;
class RoomClient;
} // namespace tandro::room

class MeetingDataChannel;
class MeetingDialogs;
class MeetingLocalMedia;
class MeetingRoomInfo;
class MeetingTiles;
class MtShareControl;

class SettingsStore;

class MeetingEncryption : public QObject, public MtE2eeLinkHost, public MtSessionE2eeHost
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(QString text READ text NOTIFY statusChanged)
    Q_PROPERTY(bool verified READ verified NOTIFY statusChanged)
    Q_PROPERTY(QString code READ code NOTIFY statusChanged)
    Q_PROPERTY(bool running READ running NOTIFY statusChanged)
    Q_PROPERTY(int lock READ lock NOTIFY statusChanged)
    Q_PROPERTY(bool wanted READ wanted NOTIFY wantedChanged)
    // What the switch shows: the meeting's mode, unless this connection fell back from it.
    Q_PROPERTY(bool modeOn READ modeOn NOTIFY toggleChanged)
    Q_PROPERTY(bool toggleShow READ toggleShow NOTIFY toggleChanged)
    Q_PROPERTY(bool toggleCan READ toggleCan NOTIFY toggleChanged)
    Q_PROPERTY(QString toggleReason READ toggleReason NOTIFY toggleChanged)

public:
    struct Deps
    {
        MtClock *clock = &MtClock::system();
        // The frame cryptor an end-to-end connection gives a room whose encryption manager has
        // none; AES-GCM with the shared key when not set.
        std::function<std::shared_ptr<tandro::room::FrameCryptor>()> frameCryptor;
        // Monotonic milliseconds the encryption core is timed by; the system's uptime when not set.
        std::function<qint64()> uptimeMs;
    };

    // What the encryption asks of its meeting besides the room's information, the dialogs, the
    // local media and the tiles.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        virtual bool isHost() const = 0;
        virtual bool leaving() const = 0;
        virtual QString meetingId() const = 0;
        virtual const std::optional<QJsonObject> &grantSettings() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        // When the service removed this seat for the mode; none after a new grant.
        virtual void setE2eeRemovedAt(const std::optional<QDateTime> &at) = 0;
        virtual MtShareControl *shareController() const = 0;
        // The media connect again on the kept seat, the drop that causes no loss.
        virtual bool mediaSeatKept() const = 0;
        virtual void reconnectMedia(int ignoreDisconnectMs) = 0;
        // A notice as information, whatever its words.
        virtual void infoNotice(const QString &text, int ms) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the encryption.
    struct Parts
    {
        MeetingRoomInfo &roomInfo;
        MeetingDialogs &dialogs;
        MeetingLocalMedia &media;
        MeetingTiles &tiles;
        // Sealed packets leave through it as they are; opened ones come back into it as if plain.
        MeetingDataChannel &data;
    };
    MeetingEncryption(Parts parts, Host &host, Deps deps, SettingsStore &settings, QObject *parent);
    ~MeetingEncryption() override;

    // The meeting goes: the link calls back into it, so the link and the switch go first.
    void dropLink();
    // What the shield and the switch show follows the phase and the host role as well.
    void refresh() { refreshShown(false); }

    const MtE2eeStatus &status() const { return m_status; }
    const MtE2eeMode &mode() const { return m_mode; }
    bool wanted() const { return m_wanted; }
    bool applying() const { return m_switch && m_switch->applying; }
    // The meeting is end to end now, as the meeting's bridge reports it.
    bool isE2EE() const;

    // The connection's life cycle, as the session core calls it.
    void onGrant();
    void beforeConnect();
    // The frame-encryption options of a connection of `room`, none without an encryption session.
    std::optional<tandro::room::E2eeOptions> roomOptions(tandro::room::RoomClient &room);
    // Starts the link on the connected room and waits briefly for the core to settle.
    QCoro::Task<> afterConnect();
    void stop();
    void onRoomChanged();
    void onConnectionChanged();
    void onParticipantLeft(const QString &identity);
    void cryptorState(const QString &identity, int state);

    MtE2eeLine stateText() const;
    MtE2eeToggleRow toggleRow() const;
    QString text() const { return m_line.text; }
    bool verified() const { return m_line.verified; }
    QString code() const { return m_status.code; }
    bool running() const { return m_status.running; }
    int lock() const { return m_status.lock; }
    bool modeOn() const { return m_row.on; }
    bool toggleShow() const { return m_row.show; }
    bool toggleCan() const { return m_row.canToggle; }
    QString toggleReason() const { return m_row.reason; }

    // The host's switch of the mode, and the service's mode packets.
    Q_INVOKABLE void modeRequest(bool wantOn);
    void modeSend(bool wantOn);
    void modeOnPacket(const QJsonObject &packet);
    void modeApply(bool on, double rev);
    // Counts and logs a dropped packet; always false.
    bool gateDrop(const QString &reason, const QString &topic);
    // A new room counts its drops afresh.
    void resetGateDrops() { m_gateDropped = 0; }

    // MtE2eeLinkHost
    MtE2eeRoomState e2eeRoomState() override;
    void e2eePublish(const QByteArray &payload, const QString &topic, const QStringList &to) override;
    void e2eeDeliverOpened(const QByteArray &plain, const QString &sender) override;
    void e2eeRequestEncryption(bool on) override;
    MtE2eeLink *e2eeCurrentLink() const override { return m_link.get(); }
    void setE2eeStatus(const MtE2eeStatus &status) override;
    // MtSessionE2eeHost
    tandro::room::RoomClient *e2eeRoom() const override;
    MtE2eeLink *e2eeLink() const override { return m_link.get(); }
    QCoro::Task<bool> e2eeRepublishCamera() override;
    void e2eeTilesChanged() override;

signals:
    void statusChanged();
    void wantedChanged();
    void toggleChanged();
    // The tiles and the participants list show the encryption's state again.
    void tilesStale();
    void participantsStale();

private:
    void setMode(const MtE2eeMode &mode);
    void setWanted(bool on);
    // What the shield and the switch show follows the status, the mode, the phase and the host.
    void refreshShown(bool statusMoved);
    void modeRejoin();

    MeetingRoomInfo &m_roomInfo;
    MeetingLocalMedia &m_media;
    MeetingTiles &m_tiles;
    MeetingDataChannel &m_data;
    MeetingDialogs &m_dialogs;
    Host &m_host;
    SettingsStore &m_settings;
    Deps m_deps;
    MtE2eeMode m_mode;
    MtE2eeStatus m_status;
    bool m_wanted = false;
    MtE2eeLine m_line;
    MtE2eeToggleRow m_row;
    int m_gateDropped = 0;
    std::unique_ptr<MtE2eeLink> m_link;
    std::unique_ptr<MtSessionE2ee> m_switch;
    // The mode change's second try after the share it stopped.
    std::unique_ptr<MtTimer> m_retry;
};
