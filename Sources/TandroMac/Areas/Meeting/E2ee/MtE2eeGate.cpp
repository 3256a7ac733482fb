/*
 * Decides by topic and JSON kind whether a packet without a sender is kept, and words the log
 * lines for dropped ones. Nothing is stored here: the drop counter belongs to the caller, who
 * passes it by reference.
 */
#include "MtE2eeGate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QSet<QString> &serverTypes()
{
    static const QSet<QString> types{QStringLiteral("chat"),       QStringLiteral("security"),
                                     QStringLiteral("e2ee_mode"),  QStringLiteral("recording"),
                                     QStringLiteral("moved_to_waiting"), QStringLiteral("meeting_ended"),
                                     QStringLiteral("ask_unmute"), QStringLiteral("lower_hand"),
                                     QStringLiteral("suspended"),  QStringLiteral("e2ee_refused")};
    return types;
}

const QSet<QString> &captionNames()
{
    static const QSet<QString> names{QStringLiteral("cc"), QStringLiteral("cc_srv")};
    return names;
}

} // namespace

bool MtE2eeGate::keepServerPacket(const QByteArray &payload, const QString &topic)
{
    // The protocol's own messages are only taken from participants.
    if (topic == QLatin1String("tandro-e2ee"))
        return false;
    // Captions pass on the topic alone, so their payload is not parsed here and need not be JSON.
    if (captionNames().contains(topic))
        return true;
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QStringLiteral("type"));
    // A missing or non-string type becomes an empty string, which is in neither set, so the check
    // falls through to the t field.
    const QString t = type.isString() ? type.toString() : QString();
    if (captionNames().contains(t) || serverTypes().contains(t))
        return true;
    const QJsonValue seat = o.value(QStringLiteral("t"));
    return seat.isString() && seat.toString() == QLatin1String("seat-moved");
}

QString MtE2eeGate::dropLine(int &dropped, const QString &reason, const QString &topic)
{
    // Drops 1 to 4 give a plain line, drop 5 adds the closing remark, and from drop 6 on the
    // result is empty while the count goes on.
    ++dropped;
    if (dropped > 5)
        return {};
    QString line = QStringLiteral("e2ee-gate: a data packet was dropped - ") + reason;
    if (!topic.isEmpty())
        line += QStringLiteral(" (topic ") + topic + u')';
    if (dropped == 5)
        line += QStringLiteral(" - further drops are only counted");
    return line;
}
