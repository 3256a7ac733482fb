#pragma once
// Who may send each kind of meeting data message, in one table. The sender's role is the room's
// word on that identity (its identity and the metadata the service gave it), never a member of
// the message; a message without a sender came from the service.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace MeetingDataRights {

enum class Role { Service, Host, CoHost, Member, Guest, Unknown };

// The kind a message says it is: its "type", "wb:" and the kind of a whiteboard message, the
// service's "seat-moved", else the topic it came on. Empty when it says nothing.
QString kindOf(const QJsonObject &packet, const QString &topic = {});
// The role the room gives a present participant: a host seat by its identity, a co-host or a
// signed-in member by the metadata the service set.
Role roleOf(const QString &identity, const QString &metadata);
// Whether a sender of that role may send that kind; a kind the table lacks is nobody's.
bool allows(const QString &kind, Role role);
// The kinds the table lists, "rc_*" standing for every remote-control kind.
QStringList kinds();
QString roleName(Role role);

} // namespace MeetingDataRights

// The refused messages, counted, with one log line per sender and kind.
class MeetingDataRefusals
{
public:
    // Counts the refusal; true the first time for this sender and kind.
    bool refuse(const QString &sender, const QString &kind, MeetingDataRights::Role role);
    int count() const { return m_count; }

private:
    QSet<QString> m_logged;
    int m_count = 0;
};
