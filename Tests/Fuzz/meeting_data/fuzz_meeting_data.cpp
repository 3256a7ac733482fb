// libFuzzer target for a meeting data packet as the app reads it before any feature does: the
// checks, the sorting by type, the layout's mode and the lenient remote-control field readers.
// Besides crashes and sanitizer reports it traps when a packet that was accepted is no longer
// accepted, or changes, after writing it again.

#include "MeetingDataRights.h"
#include "MtDataPacket.h"
#include "ScLayoutNames.h"
#include "TdxJson.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const MtDataPacket::Decoded decoded = MtDataPacket::decode(payload);
    if (!decoded)
        return 0;
    const QJsonObject &o = decoded.object;
    const QString type = o.value(QStringLiteral("type")).toString();
    const bool meeting = MtDataPacket::isMeetingType(type);
    if (meeting && !MtDataPacket::isKnownType(type))
        std::abort();
    MtDataPacket::isSeatMoved(o);
    MtDataPacket::travelsSealed(o);
    MtDataPacket::isWhiteboard(o);
    // Nothing a guest may send is refused to a signed-in participant, and nobody the room does
    // not know may send anything.
    using Role = MeetingDataRights::Role;
    const QString kind = MeetingDataRights::kindOf(o, type);
    if (MeetingDataRights::allows(kind, Role::Guest) && !MeetingDataRights::allows(kind, Role::Member))
        std::abort();
    if (MeetingDataRights::allows(kind, Role::Unknown))
        std::abort();

    const int layout = ScLayoutNames::fromMode(o.value(QStringLiteral("mode")).toString());
    if (layout != ScLayoutNames::clamp(layout))
        std::abort();
    if (ScLayoutNames::fromMode(ScLayoutNames::mode(layout)) != layout)
        std::abort();

    for (const QString &key : o.keys()) {
        const double d = TdxJson::looseNum(o, key, 0.5);
        if (!std::isfinite(d) || d < -1e9 || d > 1e9)
            std::abort();
        TdxJson::looseFlag(o, key, false);
        TdxJson::str(o, key);
    }

    // What was accepted is accepted again unchanged once written out.
    const QByteArray again = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (again.size() <= MtDataPacket::kMaxBytes) {
        const MtDataPacket::Decoded back = MtDataPacket::decode(again);
        if (!back || back.object != o)
            std::abort();
    }
    return 0;
}
