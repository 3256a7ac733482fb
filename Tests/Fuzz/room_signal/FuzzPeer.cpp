// A peer connection that does nothing, in place of the webrtcbin one, for the room session's
// fuzz target: it answers offers, opens its channels once released and runs the peer's own
// readers of what the server says (descriptions, candidates, ICE servers). It traps when the
// session asks it for what no server message may make it ask.

#include "LkPeer.h"
#include "LkPeerText.h"

#include <QMetaObject>

#include <cstdlib>

namespace tandro::livekit {

namespace {
// Stands for webrtcbin so that the peer counts as made; never dereferenced here.
char g_element;
char g_channel;

const char kOffer[] = "v=0\r\no=- 1 0 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=group:BUNDLE 0\r\n"
                      "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\na=mid:0\r\n";

template <typename Fn> void later(LkPeer *peer, Fn fn)
{
    QMetaObject::invokeMethod(peer, std::move(fn), Qt::QueuedConnection);
}
} // namespace

LkPeer::LkPeer(const QString &name, QObject *parent)
    : LkPeer(name, loopbackOnlyByDefault(), parent)
{
}

LkPeer::LkPeer(const QString &name, bool loopbackOnly, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_loopbackOnly(loopbackOnly)
{
    m_webrtc = reinterpret_cast<GstElement *>(&g_element);
}

LkPeer::~LkPeer() = default;

void LkPeer::createDataChannels(bool) {}

void LkPeer::createOffer()
{
    later(this, [this] { Q_EMIT localDescription(QStringLiteral("offer"), QString::fromLatin1(kOffer)); });
}

void LkPeer::setIceServers(const QList<IceServer> &servers, bool)
{
    for (const IceServer &server : servers) {
        // The server's names and credentials never reach the URL but as its user and password.
        for (const QString &url : gstIceUrls(server)) {
            const QString scheme = url.section(QStringLiteral("://"), 0, 0);
            const QString rest = url.section(QStringLiteral("://"), 1);
            const bool stun = scheme == QLatin1String("stun");
            if (!stun && scheme != QLatin1String("turn") && scheme != QLatin1String("turns"))
                std::abort();
            // stun://host:port; turn(s)://user:password@host:port, with one ':' and one '@'.
            const QString user = stun ? QString() : rest.section(QLatin1Char('@'), 0, 0);
            if (rest.count(QLatin1Char('@')) != (stun ? 0 : 1) || rest.contains(QLatin1Char('/')) ||
                (!stun && user.count(QLatin1Char(':')) != 1))
                std::abort();
        }
    }
}

void LkPeer::holdOffers()
{
    m_hold = true;
}

void LkPeer::release()
{
    m_hold = false;
    if (m_reliable)
        return;
    m_reliable = reinterpret_cast<GstWebRTCDataChannel *>(&g_channel);
    later(this, [this] { Q_EMIT channelsOpened(); });
}

void LkPeer::setRemoteDescription(const QString &type, const QString &sdp)
{
    m_mids = LkPeerText::midsOf(sdp);
    m_remoteMsids = LkPeerText::msidsOf(sdp);
    const bool offer = type == QLatin1String("offer");
    m_gate->describing(sdp, offer);
    m_gate->described(true);
    if (offer)
        m_gate->answered();
    if (offer)
        later(this, [this] { Q_EMIT localDescription(QStringLiteral("answer"), QString::fromLatin1(kOffer)); });
    if (!m_reliable)
        release();
}

void LkPeer::addRemoteCandidate(int, const QString &candidate)
{
    if (m_loopbackOnly)
        LkPeerText::loopbackCandidate(candidate);
}

void LkPeer::addReceiveSections(int audios, int videos)
{
    // Each costs a transceiver: the session keeps a server's wish within bounds.
    if (audios < 0 || videos < 0 || audios > 16 || videos > 16)
        std::abort();
}

bool LkPeer::send(Channel, const QByteArray &)
{
    return m_reliable != nullptr;
}

bool LkPeer::channelsOpen() const
{
    return m_reliable != nullptr;
}

// No media ever flows here.
bool LkPeer::transportConnected() const
{
    return false;
}

QString LkPeer::stateText() const
{
    return m_name;
}

void LkPeer::setIncoming(Incoming incoming)
{
    m_incoming = std::move(incoming);
}

} // namespace tandro::livekit
