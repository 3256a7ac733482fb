#pragma once
// The captions of one meeting: the caption packets of the room's data channel, merged from the
// caption service and the participants' own devices, kept as the last few lines with their
// speakers' names. The caption box is not part of this build yet, so `available` stays false
// and the controls say so.

#include "MeetingBridge.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class CcLocalCaptions;
class QJsonObject;

struct CcLine
{
    QString name;
    QString text;
    quint64 id = 0;
    QString translated;
    bool operator==(const CcLine &) const = default;
};

struct CcSeen
{
    QString who;
    QString words;
    bool server = false;
    double at = 0;
    bool device = false;
    quint64 line = 0;
};

class CaptionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    static constexpr int kMaxLines = 6;

    explicit CaptionsController(MeetingBridge *bridge, QObject *parent = nullptr);

    bool isOn() const { return m_on; }
    static bool available() { return false; }
    Q_INVOKABLE void toggle() {}

    // Seconds of a monotonic clock; tests set their own.
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    void setInRoom(bool inRoom);
    bool inRoom() const { return m_inRoom; }

    void onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender);
    const QList<CcLine> &lines() const { return m_lines; }
    bool serviceHeard() const { return m_srvEver; }
    // This user's own recognised phrase: shown under this user's name and sent to the others.
    void addOwnLine(const QString &text, const QString &language);
    QString selfName() const;
    // The on-device recogniser's phrases become this user's own lines.
    void hearLocally(CcLocalCaptions *local);

signals:
    void changed();
    void linesChanged();

private:
    void onPacket(const QString &fromId, const QString &name, const QString &type, const QJsonObject &o);
    void onMessage(const QString &name, const QString &text);
    std::optional<QString> displayName(const QString &identity) const;
    QString selfIdentity() const;

    MeetingBridgeRef m_bridge;
    std::function<double()> m_now;
    bool m_inRoom = false;
    bool m_on = false;
    bool m_available = false;
    QList<CcLine> m_lines;
    quint64 m_lineId = 0;
    quint64 m_sentSeq = 0;
    QList<CcSeen> m_seen;
    double m_srvAt = 0;
    bool m_srvEver = false;
};
