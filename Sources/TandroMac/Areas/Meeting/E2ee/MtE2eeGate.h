#pragma once
// Which packets without a sender may pass during an end-to-end session: only the service's
// own kinds the meeting needs, and captions. Everything else without a sender is dropped.

#include <QByteArray>
#include <QString>

namespace MtE2eeGate {

bool keepServerPacket(const QByteArray &payload, const QString &topic);

// Counts one drop and gives the log line to write, empty once five were logged.
QString dropLine(int &dropped, const QString &reason, const QString &topic);

} // namespace MtE2eeGate
