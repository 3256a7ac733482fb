#pragma once
// Small meeting behaviours of one engine: share-follow into full screen and the send-statistics
// line; and the toolbar's tool-tip text.

#include "TrackStatistics.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class MtB5Engine
{
public:
    struct Sent
    {
        quint64 bytes = 0;
        qint64 atMs = 0;
    };

    bool shareBarHidden = false;
    bool pssHadShare = false;
    bool pssAutoFull = false;
    QHash<QString, Sent> sendPrev;

    // "send-stats: <kind>: …" for the outbound streams of one track; none without streams.
    // Remembers each stream's byte count for the next sample's rate.
    std::optional<QString> sendLine(const QString &kind, const tandro::room::TrackStatistics &stats, qint64 nowMs);
};

namespace MtTip {

// The display text of a shortcut action's binding; none when it has no row or no key.
using Lookup = std::function<std::optional<QString>(const QString &action)>;
void setLookup(Lookup lookup);
// The label with its shortcut, "Mute (⌘D)", for the toolbar items that have one.
QString text(const QString &label, const QString &anchor);

} // namespace MtTip
