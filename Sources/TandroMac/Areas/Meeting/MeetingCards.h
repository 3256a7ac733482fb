#pragma once
// What the meeting window lays over the stage, as QML binds it (`session.cards.x`): the phase's
// failure text and end card, the way-out countdown, the connecting, welcome and network cards,
// the passcode's error, the waiting room's card and the notice pill. The session sets them as
// its join and room move on; the fields that change together tell once. Main thread.

#include "MtClock.h"
#include "MtNotice.h"
#include "MtPhase.h"
#include "MtWaitCard.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>

class MeetingCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    // Why the join failed, and which end card the phase shows.
    Q_PROPERTY(QString failText READ failText NOTIFY changed)
    Q_PROPERTY(int endCard READ endCard NOTIFY changed)
    // The seconds the way-out countdown has left.
    Q_PROPERTY(int statusLeft READ statusLeft NOTIFY changed)
    // The stage's cards: the media still connecting, the welcome as the room opens, and the
    // network lost.
    Q_PROPERTY(bool connectingCard READ connectingCard NOTIFY changed)
    Q_PROPERTY(bool welcome READ welcome NOTIFY changed)
    Q_PROPERTY(bool netCard READ netCard NOTIFY changed)
    // The connecting card's words: the meeting server went away, or this side's connection.
    Q_PROPERTY(QString netCardText READ netCardText NOTIFY changed)
    // The passcode card's error: why the passcode was refused.
    Q_PROPERTY(QString passError READ passError NOTIFY changed)
    // The waiting room's texts, spinner and button.
    Q_PROPERTY(MtWaitCard *waitCard READ waitCard CONSTANT)
    // The notice pill's sentence and its kind (the pill's colour and icon).
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(int noticeKind READ noticeKind NOTIFY noticeChanged)

public:
    // `clock` times the notices and outlives the cards.
    MeetingCards(MtClock &clock, QObject *parent)
        : QObject(parent)
        , m_clock(clock)
        , m_waitCard(new MtWaitCard(this))
    {
    }

    QString failText() const { return m_phase.failText; }
    int endCard() const { return int(m_phase.card); }
    int statusLeft() const { return m_statusLeft; }
    bool connectingCard() const { return m_connecting; }
    bool welcome() const { return m_welcome; }
    bool netCard() const { return m_netCard; }
    bool netServerAway() const { return m_netServerAway; }
    QString netCardText() const
    {
        return m_netServerAway ? QStringLiteral("The meeting server went away. Reconnecting…")
                               : QStringLiteral("Connecting…");
    }
    QString passError() const { return m_passError; }
    MtWaitCard *waitCard() const { return m_waitCard; }
    const std::optional<MtNotice> &notice() const { return m_notice; }
    QString noticeText() const { return m_notice ? m_notice->text : QString(); }
    int noticeKind() const { return m_notice ? m_notice->kind : 1; }

    // The session's phase, whose failure text and end card show.
    void setPhase(const MtPhase &phase) { set(m_phase, phase); }
    void setStatusLeft(int left) { set(m_statusLeft, left); }
    void setConnecting(bool on) { set(m_connecting, on); }
    void setWelcome(bool on) { set(m_welcome, on); }
    void setNetCard(bool on) { set(m_netCard, on); }
    // The loss began at the meeting server (it restarted or went down), not on this network.
    void setNetServerAway(bool away) { set(m_netServerAway, away); }
    void setPassError(const QString &text) { set(m_passError, text); }
    // Shows a notice for `ms` in the room (a later one takes its place); none hides the one shown.
    void showNotice(const QString &text, int ms, int kind);
    // A feature's sentence as a notice, of the kind its text says.
    Q_INVOKABLE void noticeFor(const QString &text, int ms) { showNotice(text, ms, kindOf(text)); }
    // 2 for a problem the text tells of, else 1; 0 is a plain information.
    static int kindOf(const QString &text);
    void setNotice(const std::optional<MtNotice> &notice)
    {
        if (m_notice == notice)
            return;
        m_notice = notice;
        emit noticeChanged();
    }

signals:
    void changed();
    void noticeChanged();

private:
    template <typename T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    MtClock &m_clock;
    MtPhase m_phase;
    int m_statusLeft = 3;
    bool m_connecting = false;
    bool m_welcome = false;
    bool m_netCard = false;
    bool m_netServerAway = false;
    QString m_passError;
    MtWaitCard *m_waitCard;
    std::optional<MtNotice> m_notice;
    int m_noticeSeq = 0;
    std::unique_ptr<MtTimer> m_noticeTimer;
};
