#pragma once
// In-meeting chat: the lines and their model, unread lines, the direct-message target, the
// service road with its pending posts and the data-channel road, and the side panel that shows
// it. Owned by the meeting session; main thread.

#include "MtMeetingFacts.h"
#include "MtMeetingValues.h"
#include "MtSecurity.h"
#include "ShRowModel.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QVariantMap>

#include <map>
#include <optional>

class MeetingDataChannel;
class MtClock;

class SettingsStore;
class AppState;

class MeetingChat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(QAbstractListModel *model READ model CONSTANT)
    Q_PROPERTY(int unread READ unread NOTIFY unreadChanged)
    Q_PROPERTY(QString toId READ toId NOTIFY toChanged)
    Q_PROPERTY(QString toName READ toName NOTIFY toChanged)
    Q_PROPERTY(bool savedNote READ savedNote NOTIFY savedNoteChanged)
    // The side panel: 0 none, 1 chat, 2 chat settings, 3 participants.
    Q_PROPERTY(int panel READ panelValue NOTIFY panelChanged)

public:
    // What the chat asks of its meeting besides the data channel and the clock.
    class Host : public virtual MtMeetingFacts
    {
    public:
        // The service's chat token of this seat and the identity it names; empty without one.
        virtual QString chatToken() const = 0;
        virtual QString chatIdentity() const = 0;
        // For the screen reader; `hostOnly` as the meeting's announcements have it.
        virtual void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly) = 0;
        // A sound cue (MtSounds::Cue) on the chosen speaker.
        virtual void playCue(int cue) = 0;
        // A notice of the kind its text says, for `ms`; a line's preview, as information.
        virtual void noticeFor(const QString &text, int ms) = 0;
        virtual void infoNotice(const QString &text, int ms) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the chat.
    MeetingChat(MtClock &clock, MeetingDataChannel &data, Host &host, SettingsStore &settings, AppState &state,
                QObject *parent);
    // The host's switches of chat and of private chat, as the host tools hold them.
    void setSwitches(const MtSecurity &security) { m_security = security; }

    Q_INVOKABLE void sendChat(const QString &text);
    bool chatTrySendThroughServer(const QString &text);
    void sendChatDirect(const QString &text);
    Q_INVOKABLE void chatRoomPost(const QString &clientMsgId);
    QString newClientMsgId();
    // A "chat" packet from the room: the service's form, else a participant's line.
    void receive(const QString &fromId, const QString &name, const QJsonObject &packet);
    bool chatHandleServerPacket(const QString &fromId, const QJsonObject &packet);
    int appendChat(const QString &name, const QString &text, bool mine, const QString &dmPeer,
                   const QString &clientMsgId);
    Q_INVOKABLE void openChatTo(const QString &identity, const QString &name);
    Q_INVOKABLE void toggleChatPanel();
    // No direct-message target any more.
    void clearTo();

    // A new room: saved only with a chat token, no pending posts, the panel closed.
    void onRoomEntry();
    void peerLeft(const QString &identity);

    QAbstractListModel *model() const;
    const QList<MtChatMessage> &messages() const { return m_model->rows(); }
    // The sample meeting's fixed messages, all read.
    void showSample(const QList<MtChatMessage> &messages);
    int unread() const { return m_unread; }
    QString toId() const { return m_toId; }
    QString toName() const { return m_toName; }
    bool savedNote() const { return m_savedNote; }
    bool legacy() const { return m_legacy; }
    MtPanel panel() const { return m_panel; }
    void setPanel(MtPanel panel);
    int panelValue() const { return int(m_panel); }
    Q_INVOKABLE void closePanel() { setPanel(MtPanel::None); }
    // The chat panel's pages and its recipient picker.
    Q_INVOKABLE void showChatPage() { setPanel(MtPanel::Chat); }
    Q_INVOKABLE void showSettingsPage() { setPanel(MtPanel::ChatSettings); }
    Q_INVOKABLE void pickRecipient(const QString &id, const QString &name) { setTo(id, name); }
    // Empties this computer's list only: nothing is sent, pending sends stay.
    Q_INVOKABLE void clearLocal();

signals:
    // A line came, went or changed.
    void messagesChanged();
    void unreadChanged();
    // Someone else's line came: "who: text" cut to a preview's length, empty with previews off.
    void lineCame(const QString &preview);
    void toChanged();
    void savedNoteChanged();
    void panelChanged();

private:
    struct Pending
    {
        QString text;
        QString to;
        QString toName;
        bool done = false;
    };
    void setUnread(int n);
    void setTo(const QString &id, const QString &name);
    void setSavedNote(bool on);
    void setChatNotSent(const QString &clientMsgId, const std::optional<QString> &reason);
    void pushPending(const QString &id, Pending entry);
    QCoro::Task<> runChatPost(QString id);
    QCoro::Task<> pumpChatPosts();
    // The chat cue, at most once in a short while.
    void chatSound();

    MtClock &m_clock;
    MeetingDataChannel &m_data;
    Host &m_host;
    MtSecurity m_security;
    SettingsStore &m_settings;
    AppState &m_state;
    ShRowModel<MtChatMessage> *m_model = nullptr;
    int m_unread = 0;
    QString m_toId;
    QString m_toName;
    bool m_savedNote = false;
    bool m_legacy = false;
    QSet<QString> m_seen;
    std::map<QString, Pending> m_pending;
    // Posts go one at a time, in the order the lines were sent.
    QStringList m_postQueue;
    bool m_posting = false;
    int m_seq = 0;
    int m_msgSeq = 0;
    QString m_meUserId;
    MtPanel m_panel = MtPanel::None;
    QDateTime m_cueAt;
};
