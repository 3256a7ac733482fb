#pragma once
// Reactions and raised hands: the own hand, the hands others raised, and the floating bubbles
// and tile badges that show them. Owned by the meeting session; main thread.

#include "MtFloatReaction.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QStringList>

#include <functional>

class MeetingDataChannel;
class MeetingTiles;
class MtClock;
template <typename Row> class ShRowModel;

class SettingsStore;

class MeetingReactions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(bool myHand READ myHand NOTIFY myHandChanged)
    // The identities with a raised hand, for the views.
    Q_PROPERTY(QStringList hands READ handList NOTIFY handsChanged)
    // The floating bubbles as rows of id, emoji and text, oldest first.
    Q_PROPERTY(QAbstractListModel *bubbles READ bubbles CONSTANT)

public:
    // What the reactions ask of their meeting besides the tiles, the data channel and the clock.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        virtual bool isHost() const = 0;
        // For the screen reader; `hostOnly` as the meeting's announcements have it.
        virtual void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly) = 0;
        // A sound cue (MtSounds::Cue) on the chosen speaker.
        virtual void playCue(int cue) = 0;
        // A notice of the kind its text says, for `ms`.
        virtual void noticeFor(const QString &text, int ms) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the reactions.
    MeetingReactions(MeetingTiles &tiles, MeetingDataChannel &data, MtClock &clock, Host &host, SettingsStore &settings,
                     QObject *parent);

    Q_INVOKABLE void sendReaction(const QString &emoji);
    Q_INVOKABLE void toggleHand();
    Q_INVOKABLE void lowerHandOf(const QString &identity);
    // On the sender's tile as a badge when the settings and the stage allow, else as a bubble.
    void showReaction(const QString &emoji, const QString &name, const QString &tileId);
    void showFloat(const QString &emoji, const QString &text);
    void pruneFloats();
    // A participant's "hand" packet; and the host lowering the own hand.
    void handFrom(const QString &identity, const QString &name, bool raised);
    void loweredByHost();
    // A raised own hand again, to `to` (empty: everyone): they only know it from its packet.
    void announceHand(const QStringList &to);

    // A new room: no bubbles left over.
    void onRoomEntry();
    void peerLeft(const QString &identity);

    bool myHand() const { return m_myHand; }
    const QSet<QString> &hands() const { return m_hands; }
    // The reactions the meeting allows; empty allows every one.
    const QStringList &allowed() const { return m_allowed; }
    void setAllowed(const QStringList &only) { m_allowed = only; }
    const QList<MtFloatReaction> &floats() const { return m_floats; }
    QStringList handList() const;
    QAbstractListModel *bubbles() const;

signals:
    void myHandChanged();
    void handsChanged();
    // Someone else raised a hand just now, by this name.
    void handRaised(const QString &name);
    // A hand went up or down: the participants list shows it again.
    void participantsStale();
    void floatsChanged();

private:
    QStringList m_allowed;
    // Whether the tile is placed on the stage now, so a badge on it would be seen.
    bool tileShown(const QString &tileId) const;
    void setMyHand(bool on);
    void sendHand();
    void announce(const QStringList &to);

    QPointer<MeetingTiles> m_tiles;
    MtClock &m_clock;
    MeetingDataChannel &m_data;
    Host &m_host;
    SettingsStore &m_settings;
    QSet<QString> m_hands;
    // Who left with a hand up, and when: a peer back within a while says its hand again, which is
    // then not news (a room restart brings every raised hand back at once).
    QHash<QString, QDateTime> m_handsGone;
    bool m_myHand = false;
    QList<MtFloatReaction> m_floats;
    int m_floatSeq = 0;
    ShRowModel<MtFloatReaction> *m_bubbles = nullptr;
};
