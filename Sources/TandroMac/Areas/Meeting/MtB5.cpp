/*
 * Turns the outbound stream statistics of one track into a single text line, and adds shortcut
 * hints to tool-tip labels. A bitrate needs two samples: `sendLine` stores each stream's byte
 * count in `sendPrev`, and the next call with the same kind and ssrc works from the difference.
 * The tool-tip half is separate and goes through one lookup function shared by the whole process;
 * until `setLookup` has installed it, labels come back unchanged.
 */
#include "MtB5.h"

#include <algorithm>

std::optional<QString> MtB5Engine::sendLine(const QString &kind, const tandro::room::TrackStatistics &stats,
                                            qint64 nowMs)
{
    struct Layer
    {
        QString rid;
        uint w = 0;
        uint h = 0;
        double fps = 0;
        // Stays at -1 when no rate could be measured, which later selects the shorter text; 0 is a
        // real measurement.
        double kbps = -1;
        double targetKbps = 0;
        bool active = true;
    };
    if (stats.outboundRtp.empty())
        return std::nullopt;
    std::vector<Layer> layers;
    QString reason = QStringLiteral("none");
    int priority = 0;
    quint32 changes = 0;
    QString encoder;
    for (const auto &s : stats.outboundRtp) {
        Layer l;
        l.rid = s.rid.isEmpty() ? QStringLiteral("-") : s.rid;
        // One map serves every track, so the kind is part of the key and the ssrc keeps the
        // streams of a track apart.
        const QString key = kind + u'/' + QString::number(s.ssrc);
        const quint64 bytes = s.bytesSent;
        const auto prev = sendPrev.constFind(key);
        if (prev != sendPrev.cend()) {
            const double elapsed = double(nowMs - prev->atMs) / 1000.0;
            // Samples 0.2 s apart or less give no rate, nor does a byte count that went down,
            // where the unsigned subtraction would wrap. 250000 more bytes in 2000 ms make 250000
            // * 8 / 2 / 1000 = 1000 kbps.
            if (elapsed > 0.2 && bytes >= prev->bytes)
                l.kbps = double(bytes - prev->bytes) * 8.0 / elapsed / 1000.0;
        }
        // Stored even when no rate came out, so the next call measures from here. The insert may
        // invalidate `prev`, so it has to follow the last use of it.
        sendPrev.insert(key, Sent{bytes, nowMs});
        l.active = s.active;
        if (l.active) {
            // Of several active streams the highest rank names the limit: bandwidth over cpu over
            // other. Inactive streams have no say.
            const int p = s.qualityLimitationReason == QLatin1String("other")       ? 1
                          : s.qualityLimitationReason == QLatin1String("cpu")       ? 2
                          : s.qualityLimitationReason == QLatin1String("bandwidth") ? 3
                                                                                   : 0;
            if (p > priority) {
                priority = p;
                reason = s.qualityLimitationReason;
            }
        }
        // The largest count of any one stream, not the sum, with inactive ones included.
        changes = std::max(changes, s.qualityLimitationResolutionChanges);
        if (encoder.isEmpty())
            encoder = s.encoderImplementation;
        l.w = s.frameWidth;
        l.h = s.frameHeight;
        l.fps = s.framesPerSecond;
        l.targetKbps = s.targetBitrate / 1000.0;
        layers.push_back(l);
    }
    // Largest picture first; equal sizes keep the order of the report. Widening to 64 bits keeps
    // the product from overflowing.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer &a, const Layer &b) { return quint64(a.w) * a.h > quint64(b.w) * b.h; });
    QString line = QStringLiteral("send-stats: ") + kind + u':';
    bool first = true;
    for (const Layer &l : layers) {
        line += first ? QStringLiteral(" ") : QStringLiteral(" | ");
        first = false;
        if (!l.active) {
            line += l.rid + QStringLiteral(" off");
        } else if (l.kbps >= 0) {
            line += l.rid + u' ' + QString::number(l.w) + u'x' + QString::number(l.h) + u' ' +
                    QString::asprintf("%.1f fps %.0f kbps (target %.0f)", l.fps, l.kbps, l.targetKbps);
        } else {
            line += l.rid + u' ' + QString::number(l.w) + u'x' + QString::number(l.h) + u' ' +
                    QString::asprintf("%.1f fps (target %.0f kbps)", l.fps, l.targetKbps);
        }
    }
    line += QStringLiteral("; limit ") + reason + QStringLiteral(" (resolution changes ") + QString::number(changes) +
            u')';
    if (!encoder.isEmpty())
        line += QStringLiteral("; ") + encoder;
    return line;
}

namespace MtTip {

namespace {
Lookup &lookup()
{
    static Lookup l;
    return l;
}
} // namespace

void setLookup(Lookup l)
{
    lookup() = std::move(l);
}

QString text(const QString &label, const QString &anchor)
{
    static const QHash<QString, QString> actions{{QStringLiteral("audio"), QStringLiteral("mic")},
                                                 {QStringLiteral("video"), QStringLiteral("video")},
                                                 {QStringLiteral("participants"), QStringLiteral("participants")},
                                                 {QStringLiteral("chat"), QStringLiteral("chatPanel")},
                                                 {QStringLiteral("react"), QStringLiteral("reactPanel")},
                                                 {QStringLiteral("share"), QStringLiteral("share")}};
    const auto action = actions.constFind(anchor);
    // Calling an empty std::function throws, so it is tested before the call below.
    if (action == actions.cend() || !lookup())
        return label;
    const std::optional<QString> shown = lookup()(*action);
    if (!shown || shown->isEmpty())
        return label;
    return label + QStringLiteral(" (") + *shown + u')';
}

} // namespace MtTip
