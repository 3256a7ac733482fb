/*
 * Runs one session of the C encryption core and carries data between it and the meeting. The
 * core's callbacks get the shared box as user data and mostly just append to its queues. Each
 * entry point pushes fresh room facts, makes its core call and then drains, which hands the queued
 * work to the host and reads the core's view back into the status. A repeating timer does the same
 * between events. make() must have attached a handle first, and after stop() the entry points do
 * nothing.
 */
#include "MtE2eeLink.h"

#include "KeyProvider.h"
#include "MtE2eeCrypto.h"
#include "TdxClock.h"
#include "TdxLog.h"
#include "tdx_mt_e2ee.h"

#include <algorithm>
#include <vector>

namespace {

MtE2eeBox *boxOf(void *user) { return static_cast<MtE2eeBox *>(user); }

void mtE2eePublish(void *user, const uint8_t *bytes, size_t length, const char *topic,
                   const char *const *destinations, size_t count)
{
    MtE2eeBox *box = boxOf(user);
    if (!box)
        return;
    // The bytes and strings are copied, so the queued packet does not depend on the core's buffers
    // once the callback returns. A null destination list leaves the packet's own list empty, which
    // the host reads as everyone.
    MtE2eeBox::Packet p;
    if (bytes && length > 0)
        p.payload = QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(length));
    if (topic)
        p.topic = QString::fromUtf8(topic);
    for (size_t i = 0; destinations && i < count; ++i) {
        if (destinations[i])
            p.to.append(QString::fromUtf8(destinations[i]));
    }
    box->packets.append(std::move(p));
}

int mtE2eeSetSecret(void *user, const char *secret)
{
    MtE2eeBox *box = boxOf(user);
    if (!box || !secret)
        return 0;
    // The core is told 1 only when the key really reached the provider. secretSet records the same
    // outcome, and push() reports healthy media only while it is true.
    if (box->canEncrypt && box->keyProvider) {
        box->keyProvider->setSharedKey(QByteArray(secret));
        box->secretSet = true;
        return 1;
    }
    box->secretSet = false;
    return 0;
}

void mtE2eeRequest(void *user, int on)
{
    if (MtE2eeBox *box = boxOf(user))
        box->requests.append(on != 0);
}

void mtE2eeCaption(void *user, const uint8_t *bytes, size_t length, const char *sender)
{
    MtE2eeBox *box = boxOf(user);
    if (!box)
        return;
    QByteArray plain;
    if (bytes && length > 0)
        plain = QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(length));
    box->captions.append({plain, sender ? QString::fromUtf8(sender) : QString()});
}

void mtE2eeView(void *user)
{
    if (MtE2eeBox *box = boxOf(user))
        box->viewChanged = true;
}

qint64 steadyUptimeMs()
{
    // The clock starts at the first call, so the times count from then and not from system boot.
    static const QElapsedTimer since = TdxClock::started();
    return since.elapsed();
}

QString cString(const char *chars, size_t size)
{
    // A buffer filled to the last byte without a terminator is read in full and not past its end.
    const auto end = std::find(chars, chars + size, '\0');
    return QString::fromUtf8(chars, static_cast<qsizetype>(end - chars));
}

} // namespace

QString mtE2eeStatusLine(const MtE2eeStatus &s)
{
    static const char *const locks[] = {"starting", "SECURE", "recording", "open"};
    static const char *const reasons[] = {"", " (someone's app cannot encrypt)", " (this app cannot encrypt)",
                                          " (no key arrived)", " (the recorder)", " (still setting up)"};
    // Both values come from the core and index the tables above, so they are clamped to the
    // tables' bounds. Lock 1 with reason 0, applied, healthy and without a key id gives "e2ee:
    // lock SECURE, sending encrypted, media verified, key none".
    const int lock = std::clamp(s.lock, 0, 3);
    const int reason = std::clamp(s.reason, 0, 5);
    return QStringLiteral("e2ee: lock ") + QLatin1String(locks[lock]) + QLatin1String(reasons[reason])
           + QStringLiteral(", sending ") + (s.applied ? QStringLiteral("encrypted") : QStringLiteral("not encrypted"))
           + QStringLiteral(", media ") + (s.mediaHealthy ? QStringLiteral("verified") : QStringLiteral("not verified"))
           + QStringLiteral(", key ") + (s.keyId.isEmpty() ? QStringLiteral("none") : s.keyId);
}

// Leaves the handle null, so the object does nothing until make() attaches a session. Without an
// uptime function it uses the process-local steady clock.
MtE2eeLink::MtE2eeLink(MtE2eeLinkHost *host, QObject *guard, const QString &me, MtClock &clock, Uptime uptime)
    : m_host(host)
    , m_guard(guard)
    , m_clock(clock)
    , m_uptime(uptime ? std::move(uptime) : Uptime(steadyUptimeMs))
    , m_me(me)
{
}

std::unique_ptr<MtE2eeLink> MtE2eeLink::make(MtE2eeLinkHost *host, QObject *guard, const QString &me,
                                             std::shared_ptr<tandro::room::KeyProvider> keyProvider, MtClock &clock,
                                             Uptime uptime)
{
    MtE2eeCrypto::registerTable();
    std::unique_ptr<MtE2eeLink> link(new MtE2eeLink(host, guard, me, clock, std::move(uptime)));
    link->m_canEncrypt = keyProvider != nullptr;
    link->m_box = std::make_shared<MtE2eeBox>();
    link->m_box->keyProvider = std::move(keyProvider);
    // The box is complete before its address goes to the core, so a callback finds the key
    // provider and the flag in place.
    link->m_box->canEncrypt = link->m_canEncrypt;

    const tdx_mt_e2ee_host callbacks{link->m_box.get(), mtE2eePublish, mtE2eeSetSecret,
                                     mtE2eeRequest,      mtE2eeCaption, mtE2eeView};
    const QByteArray identity = me.toUtf8();
    link->m_handle = tdx_mt_e2ee_create(&callbacks, identity.constData(), link->m_canEncrypt ? 1 : 0);
    // On refusal the half-built link is destroyed here; its stop() copes with the null handle.
    if (!link->m_handle)
        return nullptr;
    link->m_boxRef = link->m_box;
    link->m_status.wanted = true;
    link->m_status.running = true;
    link->m_status.canEncrypt = link->m_canEncrypt;
    return link;
}

MtE2eeLink::~MtE2eeLink() { stop(); }

// At least 1, because an m_sealedAt of 0 means that no sealed packet was opened yet. The steady
// clock can still read 0 right after its first use.
qint64 MtE2eeLink::nowMs() const { return std::max<qint64>(1, m_uptime()); }

void MtE2eeLink::start()
{
    if (!m_handle)
        return;
    push();
    tdx_mt_e2ee_start(m_handle, nowMs());
    drain();
    // Dropping the old timer first means a second start() does not leave two of them ticking.
    m_timer.reset();
    // The timer is owned by the link, so it cannot outlive it.
    m_timer = m_clock.schedule(kTickMs, true, [this] {
        if (!m_handle)
            return;
        push();
        tdx_mt_e2ee_on_timer(m_handle, nowMs());
        drain();
    });
}

void MtE2eeLink::stop()
{
    // The order matters: no tick may reach a dying session, and the box must outlive the destroy
    // call because the core holds its address. Clearing the queues afterwards also discards
    // anything queued during that call. A repeated stop(), as from the destructor, finds a null
    // handle and is harmless.
    m_timer.reset();
    if (m_handle) {
        tdx_mt_e2ee_destroy(m_handle);
        m_handle = nullptr;
    }
    if (m_box) {
        m_box->keyProvider.reset();
        m_box->packets.clear();
        m_box->requests.clear();
        m_box->captions.clear();
    }
    m_boxRef.reset();
    m_status.running = false;
}

void MtE2eeLink::push()
{
    if (!m_handle || !hostAlive())
        return;
    const MtE2eeRoomState facts = m_host->e2eeRoomState();
    tdx_mt_e2ee_set_connected(m_handle, facts.connected ? 1 : 0);
    tdx_mt_e2ee_set_recording(m_handle, facts.recording ? 1 : 0);
    // The room's word is not enough: without a key set through the box, media counts as unhealthy.
    const bool healthy = facts.mediaHealthy && m_box->secretSet;
    tdx_mt_e2ee_set_media_healthy(m_handle, healthy ? 1 : 0);
    // Three states: -1 when the room does not know, otherwise 1 for on and 0 for off.
    tdx_mt_e2ee_set_encryption_on(m_handle, !facts.encryptionOn ? -1 : (*facts.encryptionOn ? 1 : 0));
    // The core's list is rebuilt on each push, so people who left disappear from it without a
    // removal call.
    tdx_mt_e2ee_remotes_clear(m_handle);
    for (const auto &r : facts.remotes) {
        const QByteArray id = r.identity.toUtf8();
        tdx_mt_e2ee_remotes_add(m_handle, id.constData(), r.visible ? 1 : 0, r.hasPlainTrack ? 1 : 0);
    }
    m_status.mediaHealthy = healthy;
}

void MtE2eeLink::drain()
{
    if (!hostAlive() || !m_box)
        return;
    // Handling one entry can make the core queue more, so the queues are read again, at most 8
    // rounds. Whatever is left then waits for the next drain.
    for (int round = 0; round < kDrainRounds; ++round) {
        if (m_box->packets.isEmpty() && m_box->captions.isEmpty() && m_box->requests.isEmpty())
            break;
        // Each queue is swapped out before its loop, so entries added by the host's reaction land
        // in the fresh queue and do not disturb the iteration.
        const auto packets = std::exchange(m_box->packets, {});
        for (const auto &p : packets)
            m_host->e2eePublish(p.payload, p.topic, p.to);
        const auto captions = std::exchange(m_box->captions, {});
        for (const auto &[plain, sender] : captions) {
            // Stamped before delivery; refreshStatus() derives sealedRecently from it.
            m_sealedAt = static_cast<double>(nowMs()) / 1000.0;
            m_host->e2eeDeliverOpened(plain, sender);
            // A delivered packet can run any meeting handler, so the host may be gone afterwards.
            if (!hostAlive())
                return;
        }
        const auto requests = std::exchange(m_box->requests, {});
        for (bool on : requests) {
            // Checked for each request, since carrying out one may have dropped the current link.
            if (m_host->e2eeCurrentLink())
                m_host->e2eeRequestEncryption(on);
        }
    }
    m_box->viewChanged = false;
    // Runs even when the queues were empty, so every timer tick picks up changes in the core's
    // view.
    refreshStatus();
}

void MtE2eeLink::refreshStatus()
{
    if (!m_handle)
        return;
    tdx_mt_e2ee_view view{};
    tdx_mt_e2ee_get_view(m_handle, &view);
    // Starts from the old status because wanted, running, canEncrypt and mediaHealthy are not part
    // of the core's view.
    MtE2eeStatus next = m_status;
    next.lock = view.state;
    next.reason = view.reason;
    next.applied = view.encryptionOn != 0;
    next.recording = view.recording != 0;
    next.people = view.people;
    next.code = cString(view.code, sizeof view.code);
    next.settled = view.settled != 0;
    next.keyId = cString(view.keyId, sizeof view.keyId);
    const double nowS = static_cast<double>(nowMs()) / 1000.0;
    // Turns false by time alone: a packet opened at 10.0 s counts as recent at 69.9 s but no
    // longer at 70.0 s.
    next.sealedRecently = m_sealedAt != 0 && nowS - m_sealedAt < kSealedRecentMs / 1000.0;

    const bool changed = !(next == m_status);
    m_status = next;
    const QString line = mtE2eeStatusLine(m_status);
    if (line != m_lastLogged) {
        TdxLog::line(line);
        m_lastLogged = line;
    }
    // The host gets the status of its current link, which need not be this one. m_status is
    // already stored, so if it is this one the host sees the new values.
    if (changed && hostAlive() && m_host->e2eeCurrentLink())
        m_host->setE2eeStatus(m_host->e2eeCurrentLink()->status());
}

bool MtE2eeLink::sendSealed(const QByteArray &bytes, const QStringList &to)
{
    if (!m_handle)
        return false;
    push();
    // names owns the UTF-8 bytes that list points into, so it must stay alive and unchanged until
    // the core call returns.
    std::vector<QByteArray> names;
    std::vector<const char *> list;
    for (const QString &id : to)
        names.push_back(id.toUtf8());
    for (const QByteArray &n : names)
        list.push_back(n.constData());
    const bool taken = tdx_mt_e2ee_send_sealed_to(m_handle, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                  static_cast<size_t>(bytes.size()), list.data(), list.size())
                       == 1;
    // Draining before the return means packets the core queued for this send are already with the
    // host when the caller sees the result.
    drain();
    return taken;
}

bool MtE2eeLink::takeData(const QByteArray &bytes, const QString &topic, const std::optional<QString> &sender)
{
    if (!m_handle)
        return false;
    push();
    const QByteArray t = topic.toUtf8();
    const QByteArray s = sender ? sender->toUtf8() : QByteArray();
    const bool consumed = tdx_mt_e2ee_on_data(m_handle, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()), t.constData(),
                                              sender ? s.constData() : nullptr, nowMs())
                          == 1;
    drain();
    return consumed;
}

void MtE2eeLink::onRoomChanged()
{
    if (!m_handle)
        return;
    push();
    tdx_mt_e2ee_on_room_changed(m_handle, nowMs());
    drain();
}

void MtE2eeLink::onConnectionChanged()
{
    if (!m_handle)
        return;
    push();
    tdx_mt_e2ee_on_connection_changed(m_handle, nowMs());
    drain();
}

void MtE2eeLink::onEncryptionError()
{
    if (!m_handle)
        return;
    push();
    tdx_mt_e2ee_on_encryption_error(m_handle, nowMs());
    drain();
}

// The drain can hand the host another encryption request before this returns, so the caller must
// be ready to be asked again from inside the call.
void MtE2eeLink::onEncryptionResult(bool ok)
{
    if (!m_handle)
        return;
    push();
    tdx_mt_e2ee_on_encryption_result(m_handle, ok ? 1 : 0, nowMs());
    drain();
}
