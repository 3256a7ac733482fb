/*
 * Packs and unpacks the JSON objects that the meeting exchanges, sorts them by the type they name,
 * and counts the ones that get dropped. A received payload goes through decode first, which checks
 * size and syntax; the type predicates then look at the decoded object and check nothing else. The
 * type tables are built once and shared, while the drop counts and the budget of log lines belong
 * to each counter object.
 */
#include "MtDataPacket.h"

#include "TdxLog.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

namespace MtDataPacket {

QByteArray encode(const QString &type, const QVariantMap &fields)
{
    // The type goes in after the fields, so a "type" key among them is overwritten: fields {type:
    // "x", a: 1} with type "chat" give {"a":1,"type":"chat"}.
    QJsonObject o = QJsonObject::fromVariantMap(fields);
    o.insert(QStringLiteral("type"), type);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Decoded decode(const QByteArray &payload)
{
    Decoded out;
    // Checked before parsing, so a huge payload costs no parse. Exactly 65536 bytes still pass;
    // 65537 do not.
    if (payload.size() > kMaxBytes) {
        out.refusal = Refusal::Oversized;
        return out;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    // An empty payload ends here as well, since Qt reports it as a parse error.
    if (error.error != QJsonParseError::NoError) {
        out.refusal = Refusal::Malformed;
        return out;
    }
    // An array such as [1,2] is valid JSON but has no keys that could name a type.
    if (!doc.isObject()) {
        out.refusal = Refusal::NotAnObject;
        return out;
    }
    out.object = doc.object();
    return out;
}

namespace {

const QSet<QString> &meetingTypes()
{
    static const QSet<QString> kTypes = {
        QStringLiteral("chat"),          QStringLiteral("security"),   QStringLiteral("recording"),
        QStringLiteral("layout"),        QStringLiteral("e2ee_mode"),  QStringLiteral("moved_to_waiting"),
        QStringLiteral("reaction"),      QStringLiteral("hand"),       QStringLiteral("share_paused"),
        QStringLiteral("meeting_ended"), QStringLiteral("ask_unmute"), QStringLiteral("lower_hand"),
        QStringLiteral("suspended"),     QStringLiteral("anno_allow"), QStringLiteral("anno"),
        QStringLiteral("local_rec"),     QStringLiteral("e2ee_refused")};
    return kTypes;
}

const QSet<QString> &featureTypes()
{
    static const QSet<QString> kFeatures = {
        QStringLiteral("cc"),      QStringLiteral("cc_i"),     QStringLiteral("cc_want"),
        QStringLiteral("cc_lang"), QStringLiteral("cc_srv"),   QStringLiteral("mic_soft"),
        QStringLiteral("e2ee"),    QStringLiteral("e2ee_env"), QStringLiteral("wb")};
    return kFeatures;
}

} // namespace

bool isMeetingType(const QString &type)
{
    return meetingTypes().contains(type);
}

bool isKnownType(const QString &type)
{
    // Any suffix passes for the two families, so "rc_x" is known without being listed. Plain "wb"
    // lacks the underscore and is known only through the table.
    return isMeetingType(type) || featureTypes().contains(type) || type.startsWith(QLatin1String("rc_")) ||
           type.startsWith(QLatin1String("wb_"));
}

QStringList knownTypes()
{
    // The order of a QSet can differ between runs; sorting makes the list stable.
    QStringList out = (meetingTypes() | featureTypes()).values();
    out.sort();
    return out;
}

bool isSeatMoved(const QJsonObject &packet)
{
    const QJsonValue t = packet.value(QStringLiteral("t"));
    return t.isString() && t.toString() == QLatin1String("seat-moved");
}

bool travelsSealed(const QJsonObject &packet)
{
    // A missing type, or one that is not a string, becomes an empty string and so counts as not
    // sealed.
    const QString type = packet.value(QStringLiteral("type")).toString();
    return type == QLatin1String("anno") || type == QLatin1String("anno_allow") || type.startsWith(QLatin1String("rc_"));
}

bool isWhiteboard(const QJsonObject &packet)
{
    const QJsonValue t = packet.value(QStringLiteral("t"));
    return t.isString() && t.toString() == QLatin1String("wb");
}

} // namespace MtDataPacket

QString MtDataDrops::describe(Reason reason)
{
    switch (reason) {
    case Reason::Oversized:
        return QStringLiteral("larger than 64 KiB");
    case Reason::Malformed:
        return QStringLiteral("not JSON");
    case Reason::NotAnObject:
        return QStringLiteral("not a JSON object");
    case Reason::NoType:
        return QStringLiteral("no type");
    case Reason::Unknown:
        return QStringLiteral("a type nobody reads");
    case Reason::NotAParticipant:
        return QStringLiteral("a sender who is not a participant");
    case Reason::EmptySender:
        return QStringLiteral("a sender with an empty name");
    case Reason::NoSenderE2ee:
        return QStringLiteral("no sender in an end-to-end session");
    case Reason::Count:
        break;
    }
    return {};
}

void MtDataDrops::drop(Reason reason, const QString &topic)
{
    // The reason is the array index, so Reason::Count itself must not be passed. Counting comes
    // before the logging limits, so silent drops are counted too.
    int &n = m_counts[size_t(reason)];
    ++n;
    const QString where = topic.isEmpty() ? QString() : QStringLiteral(" (topic ") + topic + u')';
    // The three sender reasons share one budget: after three NotAParticipant and two EmptySender
    // drops the five lines are used up, whatever reason comes next.
    if (reason == Reason::NotAParticipant || reason == Reason::EmptySender || reason == Reason::NoSenderE2ee) {
        if (++m_senderLines > 5)
            return;
        TdxLog::line(QStringLiteral("e2ee-gate: a data packet was dropped - ") + describe(reason) + where +
                     (m_senderLines == 5 ? QStringLiteral(" - further drops are only counted") : QString()));
        return;
    }
    if (n > 1)
        return;
    TdxLog::line(QStringLiteral("data: a packet was dropped - ") + describe(reason) + where +
                 QStringLiteral(" - further ones are only counted"));
}

int MtDataDrops::total() const
{
    int n = 0;
    for (int c : m_counts)
        n += c;
    return n;
}
