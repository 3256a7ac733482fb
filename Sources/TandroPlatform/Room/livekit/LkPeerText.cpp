/*
 * Parses session descriptions into mids, msids and SSRCs, and keeps the lock-guarded sets that
 * decide from them which packets go on. The stream gate and the ended-stream table are told of a
 * description before it is set, and parse it before taking their lock, so a thread asking admits()
 * or blocks() does not wait for the parsing. The gate then needs one described() for each
 * describing(), in the same order, and answered() after an applied offer. The ICE URL rewriting at
 * the end uses none of this state.
 */
#include "LkPeerText.h"

#include "LkPeer.h"

#include <QRegularExpression>
#include <QUrl>

namespace tandro::livekit {

namespace LkPeerText {

QStringList midsOf(const QString &sdp)
{
    QStringList mids;
    static const QRegularExpression re(QStringLiteral("^a=mid:(\\S+)"), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(sdp); it.hasNext();)
        mids << it.next().captured(1);
    return mids;
}

bool loopbackCandidate(const QString &candidate)
{
    const QStringList f = candidate.split(QLatin1Char(' '));
    return f.size() > 5 && f.at(4).startsWith(QLatin1String("127."));
}

std::map<QString, QString> msidsOf(const QString &sdp)
{
    std::map<QString, QString> out;
    QString mid;
    QString msid;
    // A section is stored only once the next m= line or the end of the text closes it, so its mid
    // and msid may come in either order. Without a msid the mid maps to an empty string; without a
    // mid nothing is stored.
    const auto flush = [&] {
        if (!mid.isEmpty())
            out[mid] = msid;
        mid.clear();
        msid.clear();
    };
    for (const QString &raw : sdp.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("m=")))
            flush();
        else if (line.startsWith(QLatin1String("a=mid:")))
            mid = line.mid(6);
        else if (line.startsWith(QLatin1String("a=msid:")) && msid.isEmpty())
            msid = line.mid(7);
    }
    flush();
    return out;
}

std::set<uint32_t> ssrcsOf(const QString &sdp)
{
    std::set<uint32_t> out;
    // webrtcbin takes a section's SSRC from its cname line only.
    static const QRegularExpression re(QStringLiteral("^a=ssrc:(\\d+) cname:"), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(sdp); it.hasNext();)
        out.insert(it.next().captured(1).toUInt());
    return out;
}

std::map<uint32_t, QString> ssrcTracksOf(const QString &sdp)
{
    std::map<uint32_t, QString> out;
    QString track;
    std::set<uint32_t> ssrcs;
    // SSRCs wait here until their section closes, since the msid line may follow them. "a=msid:s1
    // t1" gives them the track "t1"; a section without a msid gives them an empty one.
    const auto flush = [&] {
        for (uint32_t ssrc : ssrcs)
            out[ssrc] = track;
        track.clear();
        ssrcs.clear();
    };
    static const QRegularExpression ssrcLine(QStringLiteral("^a=ssrc:(\\d+)"));
    for (const QString &raw : sdp.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("m=")))
            flush();
        else if (line.startsWith(QLatin1String("a=msid:")) && track.isEmpty())
            track = line.mid(7).section(QLatin1Char(' '), 1, 1);
        else if (const auto m = ssrcLine.match(line); m.hasMatch())
            ssrcs.insert(m.captured(1).toUInt());
    }
    flush();
    return out;
}

} // namespace LkPeerText

void LkPeer::EndedStreams::end(uint32_t ssrc, const QString &trackId)
{
    std::lock_guard guard(m_lock);
    m_ended[ssrc] = trackId;
}

void LkPeer::EndedStreams::describing(const QString &sdp)
{
    const auto tracks = LkPeerText::ssrcTracksOf(sdp);
    std::lock_guard guard(m_lock);
    // If SSRC 7 ended with track t1, a section giving 7 to t2 lifts the block, while one that
    // repeats t1 or has no track leaves it.
    for (const auto &[ssrc, track] : tracks)
        if (auto it = m_ended.find(ssrc); it != m_ended.end() && !track.isEmpty() && it->second != track)
            m_ended.erase(it);
}

bool LkPeer::EndedStreams::blocks(uint32_t ssrc)
{
    std::lock_guard guard(m_lock);
    return m_ended.contains(ssrc);
}

int LkPeer::KeyFrameRequests::add(Listener listener)
{
    std::lock_guard guard(m_lock);
    m_listeners.emplace(++m_next, std::move(listener));
    return m_next;
}

void LkPeer::KeyFrameRequests::remove(int id)
{
    std::lock_guard guard(m_lock);
    m_listeners.erase(id);
}

void LkPeer::KeyFrameRequests::dispatch(uint32_t ssrc)
{
    // The lock is held while listeners run, which is what makes remove() wait for them. A listener
    // must therefore not call add() or remove() on this object.
    std::lock_guard guard(m_lock);
    for (const auto &[id, listener] : m_listeners)
        listener(ssrc);
}

void LkPeer::StreamGate::describing(const QString &sdp, bool offer)
{
    Pending next{LkPeerText::ssrcsOf(sdp), offer};
    std::lock_guard guard(m_lock);
    m_pending.push_back(std::move(next));
}

void LkPeer::StreamGate::described(bool applied)
{
    std::lock_guard guard(m_lock);
    if (m_pending.empty())
        return;
    // A refused description is taken off the queue too, or the next result would be matched to the
    // wrong one.
    Pending done = std::move(m_pending.front());
    m_pending.pop_front();
    if (!applied)
        return;
    // Each set replaces the one before it. With {5} known and an offer of {5, 9} applied, 9 is
    // held back until answered(); an applied answer naming only 9 shuts 5 out at once.
    if (done.offer)
        m_offered = std::move(done.ssrcs);
    else
        m_known = std::move(done.ssrcs);
}

void LkPeer::StreamGate::answered()
{
    std::lock_guard guard(m_lock);
    if (m_offered)
        m_known = std::move(*m_offered);
    m_offered.reset();
}

bool LkPeer::StreamGate::admits(uint32_t ssrc)
{
    std::lock_guard guard(m_lock);
    return m_known.contains(ssrc);
}

bool LkPeer::loopbackOnlyByDefault()
{
    return qEnvironmentVariable("TANDRO_ICE_LOOPBACK") == QLatin1String("1");
}

QStringList LkPeer::gstIceUrls(const IceServer &server)
{
    static const QRegularExpression re(QStringLiteral("^(stun|stuns|turn|turns):(?://)?([^?]+?)(?:\\?(.*))?$"));
    QStringList out;
    for (const QString &url : server.urls) {
        const auto m = re.match(url.trimmed());
        if (!m.hasMatch())
            continue;
        const QString scheme = m.captured(1);
        QString hostPort = m.captured(2);
        // Credentials belong to the server entry, never inside the URL.
        if (hostPort.contains(QLatin1Char('@')) || hostPort.contains(QLatin1Char('/')))
            continue;
        const bool v6 = hostPort.startsWith(QLatin1Char('['));
        const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
        // The last colon of "[::1]" lies inside the brackets, so it is no port separator and the
        // default port is added; "[::1]:3478" stays as it is.
        if (colon < 0 || (v6 && colon < hostPort.indexOf(QLatin1Char(']'))))
            hostPort += scheme.endsWith(QLatin1Char('s')) ? QStringLiteral(":5349") : QStringLiteral(":3478");
        if (scheme == QLatin1String("stun")) {
            out << QStringLiteral("stun://") + hostPort;
            continue;
        }
        if (scheme == QLatin1String("stuns") || server.username.isEmpty())
            continue;
        QString transport;
        for (const QString &kv : m.captured(3).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            if (kv.startsWith(QLatin1String("transport=")))
                transport = kv.mid(10).toLower();
        if (!transport.isEmpty() && transport != QLatin1String("udp") && transport != QLatin1String("tcp"))
            continue;
        // Encoding keeps a ':' or '@' in the credentials from being read as a separator: "p@q"
        // becomes "p%40q".
        const QString user = QString::fromLatin1(QUrl::toPercentEncoding(server.username));
        const QString pass = QString::fromLatin1(QUrl::toPercentEncoding(server.credential));
        QString gst = scheme + QStringLiteral("://") + user + QLatin1Char(':') + pass + QLatin1Char('@') + hostPort;
        // TURN over TLS runs on TCP whatever the URL says.
        if (scheme == QLatin1String("turn"))
            gst += QStringLiteral("?transport=") + (transport.isEmpty() ? QStringLiteral("udp") : transport);
        out << gst;
    }
    return out;
}

} // namespace tandro::livekit
