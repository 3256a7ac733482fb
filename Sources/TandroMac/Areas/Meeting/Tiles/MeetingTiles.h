#pragma once
// The stage's tiles as one meeting sees them: the tile list and its model, the stage order, the
// speakers, the picked share and its maximised view, the room card, the per-tile layer
// requests, the camera send plan with its CPU step-down, and what hangs on tiles (reaction
// badges, the share in its own window, the announcements of joins, leaves and shares). Owned
// by the meeting session; main thread.

#include "TdxField.h"

#include "MtB4.h"
#include "MtClock.h"
#include "MtStatusCard.h"
#include "MtTileModel.h"
#include "MtViewerTools.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// A reaction badge as the stage's tiles read it.
struct MtBadgeView
{
    Q_GADGET
    QML_VALUE_TYPE(mtBadgeView)
    TDX_FIELD(QString, tileId, {})
    TDX_FIELD(int, seq, 0)
    TDX_FIELD(QString, emoji, {})

    bool operator==(const MtBadgeView &) const = default;
};

namespace tandro::room {
class RemoteParticipant;
class RoomClient;
} // namespace tandro::room

class HostStats;
class MeetingLocalMedia;
class MeetingRoomInfo;
class MeetingWindowPort;
class MtShareControl;
class MtViewerInk;
class MtSendPlan;
class MtSendPlanHost;
class MtTileLayers;
class MtTileLayersHost;
class MtTileList;
class QAbstractListModel;

class SettingsStore;

class MeetingTiles : public QObject, private MtViewerTools::Host
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)
    Q_PROPERTY(MtViewerTools *viewerTools READ viewerTools CONSTANT)
    // The per-tile layer requests the stage reports its layouts to.
    Q_PROPERTY(QObject *layers READ layersObject CONSTANT)
    Q_PROPERTY(QString activeSpeaker READ activeSpeaker NOTIFY activeSpeakerChanged)
    Q_PROPERTY(QString pickedShare READ pickedShare WRITE setPickedShare NOTIFY shareChanged)
    Q_PROPERTY(bool shareMax READ shareMax WRITE setShareMax NOTIFY shareChanged)
    Q_PROPERTY(QString currentShareKey READ currentShareKey NOTIFY shareChanged)
    Q_PROPERTY(int peopleCount READ peopleCount NOTIFY peopleCountChanged)
    Q_PROPERTY(int roomCard READ roomCardValue NOTIFY roomCardChanged)
    // The reaction badges, one per tile, by tile id.
    Q_PROPERTY(QList<MtBadgeView> badges READ badgeList NOTIFY yChanged)
    // The share shown in its own window; the stage leaves shares out while it is set.
    Q_PROPERTY(QString dualKey READ dualKey NOTIFY yChanged)
    // Speaker view rather than the gallery, and the own tile left off the stage.
    Q_PROPERTY(bool viewSpeaker READ viewSpeaker WRITE setViewSpeaker NOTIFY viewChanged)
    Q_PROPERTY(bool hideSelf READ hideSelf NOTIFY viewChanged)

public:
    // What the tiles ask of their meeting besides its local media, room clock and clock.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        virtual bool isSample() const = 0;
        virtual bool isHost() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        virtual QString selfName() const = 0;
        // When this room was entered; invalid before.
        virtual const QDateTime &roomStart() const = 0;
        // The meeting window's behaviour: its state, its window and the dimmed-tile alerts.
        virtual MeetingWindowPort *windowPort() const = 0;
        // The own screen share; none without a share controller.
        virtual MtShareControl *shareController() const = 0;
        // A notice of the kind its text says, for `ms`.
        virtual void noticeFor(const QString &text, int ms) = 0;
        // For the screen reader: `speak` at high priority, `a11yAnnounce` as the alert of `kind`
        // allows.
        virtual void speak(const QString &text) = 0;
        virtual void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly) = 0;
        // The viewer's marks send through the meeting.
        virtual void attachInk(MtViewerInk &ink) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the tiles.
    MeetingTiles(MeetingLocalMedia &media, MeetingRoomInfo &roomInfo, MtClock &clock, Host &host,
                 SettingsStore &settings, HostStats &stats, QObject *parent);
    ~MeetingTiles() override;
    void setMultiShare(bool on) { m_multiShare = on; }

    QAbstractListModel *model() const;
    const QList<MtTileModel> &tileList() const { return m_tiles; }
    // The people in the room as the toolbar counts them: tiles that are not shares, at least 1.
    int peopleCount() const;
    void rebuildTiles();
    // The tiles of one participant (its identity, or the own one's), the others untouched.
    void refreshTile(const QString &identity);
    std::vector<std::shared_ptr<tandro::room::RemoteParticipant>> orderedRemotes() const;
    void setSpeakers(const QStringList &identities);
    QString currentShareKey() const;
    QString activeSpeaker() const { return m_activeSpeaker; }
    const QSet<QString> &activeSpeakers() const { return m_activeSpeakers; }
    QString pickedShare() const { return m_pickedShare; }
    void setPickedShare(const QString &id);
    bool shareMax() const { return m_shareMax; }
    void setShareMax(bool on);
    bool viewSpeaker() const { return m_viewSpeaker; }
    void setViewSpeaker(bool on);
    bool hideSelf() const { return m_hideSelf; }
    // The user's choice, kept for the next meetings as well.
    Q_INVOKABLE void setHideSelf(bool on);
    // For this meeting only: the setting stays as it is.
    void setHideSelfHere(bool on);
    const std::optional<MtStatusCard> &roomCard() const { return m_roomCard; }
    int roomCardValue() const { return m_roomCard ? int(*m_roomCard) + 1 : 0; }
    void setRoomCard(const std::optional<MtStatusCard> &card);
    // A new room: no tiles, no speakers, speaker view with the own tile shown. A closed room: no tiles.
    void onRoomEntry();
    void onRoomClosed() { publishTiles({}); }
    // The sample meeting's fixed tiles, with one speaker leading.
    void showSample(const QList<MtTileModel> &tiles, const QString &speaker);

    // The layer requests and the camera send plan.
    MtTileLayers &layers() const { return *m_layers; }
    QObject *layersObject() const;
    MtSendPlan &sendPlan() const { return *m_sendPlan; }

    // Tile badges, the shared-content window and announcements.
    const MtB4 &y() const override { return m_y; }
    QString dualKey() const { return m_y.dualKey; }
    QList<MtBadgeView> badgeList() const;
    void setY(const MtB4 &y) override;
    MtB4Engine &ye() { return m_ye; }
    MtViewerTools *viewerTools() const { return m_viewerTools; }
    void b4EnterRoom();
    void b4TearDown();
    void b4TilesChanging(const QList<MtTileModel> &from, const QList<MtTileModel> &to);
    void viewDetach(const QString &newKey);
    // The host's "anno_allow" packet, and a viewer's marks on the own share.
    void annoAllowedFrom(const QJsonObject &packet);
    void annoFrom(const QString &fromId, const QJsonObject &packet);

signals:
    // The tile list changed (the model has its own row signals).
    void tilesChanged();
    void activeSpeakerChanged();
    // The picked share, the maximised view or the shown share's key.
    void shareChanged();
    void peopleCountChanged();
    void roomCardChanged();
    void yChanged();
    void viewChanged();
    // A tile came on the stage.
    void peerJoined(const QString &tileId);

private:
    MtViewerInk &viewerInk() override;
    bool isHost() const override { return m_host.isHost(); }
    void toolsNotice(const QString &text) override { m_host.noticeFor(text, 2500); }
    QString shownShareKey() const override { return m_ye.viewKey; }
    class LayerHost;
    class SendHost;
    MtTileModel selfTile() const;
    bool onStage(const tandro::room::RemoteParticipant &p) const;
    MtTileModel cameraTile(const tandro::room::RemoteParticipant &p) const;
    std::optional<MtTileModel> shareTile(const tandro::room::RemoteParticipant &p) const;
    void publishTiles(const QList<MtTileModel> &tiles);
    void setActiveSpeaker(const QString &id);

    MeetingLocalMedia &m_media;
    MeetingRoomInfo &m_roomInfo;
    MtClock &m_clock;
    Host &m_host;
    // The host lets several participants share at once.
    bool m_multiShare = false;
    SettingsStore &m_settings;
    MtTileList *m_model = nullptr;
    QList<MtTileModel> m_tiles;
    QSet<QString> m_activeSpeakers;
    QString m_activeSpeaker;
    QString m_pickedShare;
    bool m_shareMax = false;
    bool m_viewSpeaker = true;
    bool m_hideSelf = false;
    std::optional<MtStatusCard> m_roomCard;
    MtB4 m_y;
    MtB4Engine m_ye;
    MtViewerTools *m_viewerTools = nullptr;
    std::unique_ptr<MtTileLayersHost> m_layerHost;
    std::unique_ptr<MtTileLayers> m_layers; // after its host: it goes first
    std::unique_ptr<MtSendPlanHost> m_sendHost;
    std::unique_ptr<MtSendPlan> m_sendPlan;
    // The layer requests' one-shot timers; they go before the requests they call.
    std::vector<std::unique_ptr<MtTimer>> m_pending;
};
