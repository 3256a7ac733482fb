#pragma once
// The meeting's data packets: one JSON object named by "type" (the service's seat-moved notice
// by "t"), and the checks every received one passes before anything reads it.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace MtDataPacket {

// Larger packets are never decoded.
constexpr qsizetype kMaxBytes = 64 * 1024;

// The object with "type" set to `type`, replacing any "type" among the fields.
QByteArray encode(const QString &type, const QVariantMap &fields);

enum class Refusal { None, Oversized, Malformed, NotAnObject, NoType, Unknown };
struct Decoded
{
    Refusal refusal = Refusal::None;
    QJsonObject object;
    explicit operator bool() const { return refusal == Refusal::None; }
};
// Size, JSON and object checks only.
Decoded decode(const QByteArray &payload);

// The types the meeting itself reads; every other type is someone else's or nobody's.
bool isMeetingType(const QString &type);
// The seat-moved notice names itself in "t".
bool isSeatMoved(const QJsonObject &packet);
// Whiteboard messages name themselves in "t" as well.
// Annotation and remote control: sealed while the room's encryption is on.
bool travelsSealed(const QJsonObject &packet);
bool isWhiteboard(const QJsonObject &packet);

} // namespace MtDataPacket

// Types read by the meeting or by a feature that registered a data handler.
namespace MtDataPacket {
bool isKnownType(const QString &type);
// The named types isKnownType takes, without the families it takes by prefix.
QStringList knownTypes();
}

// Counts the packets dropped, by reason. A bad packet writes one short line per reason, the
// first time; a refused sender writes a line for the first five refusals of the meeting.
class MtDataDrops
{
public:
    enum class Reason {
        Oversized,
        Malformed,
        NotAnObject,
        NoType,
        Unknown,
        NotAParticipant,
        EmptySender,
        NoSenderE2ee,
        Count
    };

    void drop(Reason reason, const QString &topic = {});
    int count(Reason reason) const { return m_counts[size_t(reason)]; }
    int total() const;
    static QString describe(Reason reason);

private:
    std::array<int, size_t(Reason::Count)> m_counts{};
    int m_senderLines = 0;
};
