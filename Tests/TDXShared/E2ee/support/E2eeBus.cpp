/*
 * Session callbacks only record what happened or append a packet to m_queue; deliver() hands the
 * packets out later, so a session is not called again from inside its own publish. The clock moves
 * only in run(), which ticks the sessions, delivers, answers switch requests and delivers once
 * more. A change of membership first refreshes the participant lists and then tells the sessions
 * about it. The recorder has no session: recorderSees() unwraps keys from passing packets, and
 * announceRecorder() puts its reply on the same queue.
 */
#include "E2eeBus.h"

#include "BridgeBackend.h"
#include "MtE2eeCrypto.h"

#include <algorithm>

using namespace tandro::e2ee;

namespace e2eetest {

namespace {

constexpr int64_t kTimerMs = 500;
// Bounds deliver() when sessions keep answering each other. Packets left at the limit stay in
// m_queue for the next call.
constexpr int kMaxRounds = 100000;

// The user pointer is the Member that create() put into the host table.
E2eeBus::Member &memberOf(void *user)
{
    return *static_cast<E2eeBus::Member *>(user);
}

} // namespace

tdx_mt_e2ee_view E2eeBus::Member::view() const
{
    tdx_mt_e2ee_view v{};
    tdx_mt_e2ee_get_view(handle, &v);
    return v;
}

E2eeBus::E2eeBus(int64_t startMs)
    : m_now(startMs)
{
    MtE2eeCrypto::registerTable();
    m_crypto = std::make_unique<Crypto>(BridgeBackend::shared());
}

// Member holds a raw handle, so the sessions are ended here. The members and queues still exist
// while this body runs, so a callback made during destroy finds them.
E2eeBus::~E2eeBus()
{
    for (auto &m : m_members)
        tdx_mt_e2ee_destroy(m->handle);
}

// The session keeps the Member's address as its user pointer and tests keep references, so each
// Member lives on the heap and does not move when m_members grows. bus and identity are filled in
// before the session is created, because the callbacks read them.
E2eeBus::Member &E2eeBus::create(const std::string &identity, bool enabled)
{
    auto m = std::make_unique<Member>();
    m->bus = this;
    m->identity = identity;
    const tdx_mt_e2ee_host host{m.get(), onPublish, onSecret, onRequest, onCaption, onView};
    m->handle = tdx_mt_e2ee_create(&host, identity.c_str(), enabled ? 1 : 0);
    tdx_mt_e2ee_set_connected(m->handle, 1);
    tdx_mt_e2ee_set_recording(m->handle, m_recording ? 1 : 0);
    tdx_mt_e2ee_set_media_healthy(m->handle, 1);
    // Encryption starts off and is turned on only when answerRequests() grants a request from the
    // session.
    tdx_mt_e2ee_set_encryption_on(m->handle, 0);
    m_members.push_back(std::move(m));
    return *m_members.back();
}

// setup runs before the session starts, so flags such as acceptSecret or answerRequests already
// apply to its first callbacks. The lists are refreshed before the start, so the newcomer knows
// the others and they know it before its first packet is delivered. The returned reference is
// valid until leave().
E2eeBus::Member &E2eeBus::join(const std::string &identity, bool enabled, const std::function<void(Member &)> &setup)
{
    Member &joined = create(identity, enabled);
    if (setup)
        setup(joined);
    for (auto &other : m_members)
        pushRemotes(*other);
    tdx_mt_e2ee_start(joined.handle, m_now);
    for (auto &other : m_members) {
        if (other.get() != &joined)
            tdx_mt_e2ee_on_room_changed(other->handle, m_now);
    }
    deliver();
    return joined;
}

void E2eeBus::joinTogether(const std::vector<std::string> &identities)
{
    std::vector<Member *> joined;
    for (const auto &identity : identities)
        joined.push_back(&create(identity, true));
    for (auto &other : m_members)
        pushRemotes(*other);
    for (Member *m : joined)
        tdx_mt_e2ee_start(m->handle, m_now);
    // Members that were already in the room get a change notice; the new ones were just started
    // and need none.
    for (auto &other : m_members) {
        if (std::find(joined.begin(), joined.end(), other.get()) == joined.end())
            tdx_mt_e2ee_on_room_changed(other->handle, m_now);
    }
    deliver();
}

// An unknown identity is ignored. Packets the member sent that are still queued are dropped with
// it, including any published while its session is destroyed. The identity is still read after the
// erase, so pass a string that is not the member's own field.
void E2eeBus::leave(const std::string &identity)
{
    const auto it =
        std::find_if(m_members.begin(), m_members.end(), [&](const auto &m) { return m->identity == identity; });
    if (it == m_members.end())
        return;
    tdx_mt_e2ee_destroy((*it)->handle);
    m_members.erase(it);
    std::erase_if(m_queue, [&](const Packet &p) { return p.from == identity; });
    roomChanged();
}

void E2eeBus::addPuppet(const Puppet &puppet)
{
    m_puppets.push_back(puppet);
    roomChanged();
}

void E2eeBus::removePuppet(const std::string &identity)
{
    std::erase_if(m_puppets, [&](const Puppet &p) { return p.identity == identity; });
    roomChanged();
}

E2eeBus::Member *E2eeBus::member(const std::string &identity)
{
    for (auto &m : m_members) {
        if (m->identity == identity)
            return m.get();
    }
    return nullptr;
}

std::vector<E2eeBus::Member *> E2eeBus::members()
{
    std::vector<Member *> out;
    for (auto &m : m_members)
        out.push_back(m.get());
    return out;
}

// Rebuilds the whole list, so someone who left disappears without a separate remove. A member is
// not listed to itself, and the recorder is listed as not visible.
void E2eeBus::pushRemotes(Member &m)
{
    tdx_mt_e2ee_remotes_clear(m.handle);
    for (auto &other : m_members) {
        if (other.get() != &m)
            tdx_mt_e2ee_remotes_add(m.handle, other->identity.c_str(), 1, 0);
    }
    for (const auto &p : m_puppets)
        tdx_mt_e2ee_remotes_add(m.handle, p.identity.c_str(), p.visible ? 1 : 0, p.hasPlainTrack ? 1 : 0);
    if (m_recorderOn)
        tdx_mt_e2ee_remotes_add(m.handle, kRecorderIdentity, 0, 0);
}

// Two passes: all lists are current before the first session reacts. A frozen member gets the new
// list but no notice.
void E2eeBus::roomChanged()
{
    for (auto &m : m_members)
        pushRemotes(*m);
    for (auto &m : m_members) {
        if (!m->frozen)
            tdx_mt_e2ee_on_room_changed(m->handle, m_now);
    }
    deliver();
}

// Time moves in whole steps, rounded up: run(1200) makes three steps and advances 1500 ms, run(0)
// does nothing. The second deliver() carries what the sessions publish in response to the switch
// results.
void E2eeBus::run(int64_t ms)
{
    for (int64_t done = 0; done < ms; done += kTimerMs) {
        m_now += kTimerMs;
        for (auto &m : m_members) {
            if (!m->frozen)
                tdx_mt_e2ee_on_timer(m->handle, m_now);
        }
        deliver();
        answerRequests();
        deliver();
    }
}

// Frozen members are left out. One member without a key is enough for false, and so is a room with
// nobody left to ask.
bool E2eeBus::agreed()
{
    std::string kid;
    for (auto &m : m_members) {
        if (m->frozen)
            continue;
        const std::string mine = m->keyId();
        if (mine.empty() || (!kid.empty() && mine != kid))
            return false;
        kid = mine;
    }
    return !kid.empty();
}

// Checks before the first step, so an agreement already reached costs no time. The limit is also
// met in whole steps: 1200 ms may run to 1500.
bool E2eeBus::runUntilAgreed(int64_t maxMs)
{
    const int64_t until = m_now + maxMs;
    while (!agreed() && m_now < until)
        run(kTimerMs);
    return agreed();
}

void E2eeBus::deliver()
{
    for (int round = 0; round < kMaxRounds && !m_queue.empty(); ++round) {
        std::vector<Packet> batch;
        // Replies published during this round go into the emptied m_queue and wait for the next
        // one, so the batch does not change while it is walked.
        batch.swap(m_queue);
        for (const auto &packet : batch) {
            // The recorder sees each packet once, before the members and regardless of the filter.
            recorderSees(packet);
            std::vector<std::string> targets = packet.to;
            // A broadcast is expanded at delivery, so it reaches whoever is in the room now, not
            // at the time of sending.
            if (targets.empty()) {
                for (auto &m : m_members) {
                    if (m->identity != packet.from)
                        targets.push_back(m->identity);
                }
            }
            for (const auto &target : targets) {
                // Looked up by name for each target: puppets and the recorder have no Member, so
                // packets addressed to them end here.
                Member *m = member(target);
                if (!m || m->frozen || (filter && !filter(packet, target)))
                    continue;
                tdx_mt_e2ee_on_data(m->handle, reinterpret_cast<const uint8_t *>(packet.bytes.data()),
                                    packet.bytes.size(), packet.topic.c_str(),
                                    packet.from.empty() ? nullptr : packet.from.c_str(), m_now);
            }
        }
    }
}

// Goes past the queue, the filter, the log and the frozen flag, straight into the session; an
// unknown target gives 0. Replies are logged at once but reach others only at the next deliver().
int E2eeBus::inject(const std::string &target, const Packet &packet)
{
    Member *m = member(target);
    if (!m)
        return 0;
    return tdx_mt_e2ee_on_data(m->handle, reinterpret_cast<const uint8_t *>(packet.bytes.data()), packet.bytes.size(),
                               packet.topic.c_str(), packet.from.empty() ? nullptr : packet.from.c_str(), m_now);
}

void E2eeBus::answerRequests()
{
    for (auto &m : m_members) {
        if (!m->pendingRequest || !m->answerRequests || m->frozen)
            continue;
        const int on = *m->pendingRequest;
        // Cleared before the session is called, so a new request made from inside these calls is
        // kept for the next round.
        m->pendingRequest.reset();
        // The new state is set before the result is reported, so the session already sees it when
        // it handles success. A failed switch leaves the state as it was.
        if (m->switchSucceeds)
            tdx_mt_e2ee_set_encryption_on(m->handle, on);
        tdx_mt_e2ee_on_encryption_result(m->handle, m->switchSucceeds ? 1 : 0, m_now);
    }
}

void E2eeBus::setRecording(bool on)
{
    m_recording = on;
    if (!on)
        m_recorderOn = false;
    for (auto &m : m_members)
        tdx_mt_e2ee_set_recording(m->handle, on ? 1 : 0);
    roomChanged();
}

// Each start makes a new key pair and forgets the held key id, while the announcement number and
// the count of keys taken go on. The room change comes first, so the sessions have the recorder in
// their lists when its announcement arrives.
void E2eeBus::startRecorder()
{
    m_recorderPair = m_crypto->makeMyKeys();
    m_recorderOn = true;
    m_recorderHave.clear();
    roomChanged();
    announceRecorder();
    deliver();
}

// Only queues the packet; the caller or the running deliver() sends it. The empty sender marks it
// as coming from the service, and the number grows with each announcement, starting at 1.
void E2eeBus::announceRecorder()
{
    Msg rec;
    rec.t = Msg::Type::Rec;
    rec.recBody = RecInfo{++m_recorderN, m_recorderPair ? m_recorderPair->pub : std::string(), m_recorderHave, 0};
    Packet packet{{}, std::string(kTopic), {}, encodeMsg(rec)};
    m_log.push_back(packet);
    m_queue.push_back(std::move(packet));
}

void E2eeBus::recorderSees(const Packet &packet)
{
    if (!m_recorderOn || !m_recorderPair || packet.topic != kTopic || packet.from.empty())
        return;
    const auto msg = parseE2eeMsg(reinterpret_cast<const uint8_t *>(packet.bytes.data()), packet.bytes.size());
    if (!msg || msg->t != Msg::Type::Key || msg->to != kRecorderLabel)
        return;
    const auto pub = b64Decode(msg->pub);
    auto nonce = b64Decode(msg->n);
    auto sealed = b64Decode(msg->c);
    if (!pub || !nonce || !sealed)
        return;
    std::string ke;
    jsonAppendInt(ke, msg->ke);
    // Must repeat the parts and order the sender used when wrapping: epoch, owner, sender,
    // recipient. A difference in any of them makes the unwrap fail.
    const std::string aad = joinBars({ke, msg->ko, packet.from, kRecorderLabel});
    const auto key = m_crypto->unwrapRoomKey(*m_recorderPair->priv, *pub, packet.from, kRecorderLabel, aad,
                                             Wrapped{std::move(*nonce), std::move(*sealed)});
    if (!key)
        return;
    const auto kid = m_crypto->keyId(msg->ke, *key);
    // A key already held is neither counted nor announced again, so several members sending the
    // same key cause one reply.
    if (!kid || *kid == m_recorderHave)
        return;
    m_recorderHave = *kid;
    ++m_recorderKeys;
    announceRecorder();
}

// Searches the log from the end, so a hello that the filter kept from its targets still counts as
// sent.
std::optional<Msg> E2eeBus::lastHello(const std::string &from) const
{
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
        if (it->from != from || it->topic != kTopic)
            continue;
        auto msg = parseE2eeMsg(reinterpret_cast<const uint8_t *>(it->bytes.data()), it->bytes.size());
        if (msg && msg->t == Msg::Type::Hello)
            return msg;
    }
    return std::nullopt;
}

// Copies the data, since the packet outlives this call. A count of 0 leaves the target list empty,
// which deliver() treats as a broadcast.
void E2eeBus::onPublish(void *user, const uint8_t *bytes, size_t len, const char *topic,
                        const char *const *destinations, size_t count)
{
    Member &m = memberOf(user);
    Packet packet;
    packet.from = m.identity;
    packet.topic = topic ? topic : "";
    for (size_t i = 0; i < count; ++i)
        packet.to.emplace_back(destinations[i]);
    packet.bytes.assign(reinterpret_cast<const char *>(bytes), len);
    m.bus->m_log.push_back(packet);
    m.bus->m_queue.push_back(std::move(packet));
}

// The secret is recorded even when the member is set to refuse it.
int E2eeBus::onSecret(void *user, const char *secret)
{
    Member &m = memberOf(user);
    m.secrets.emplace_back(secret);
    return m.acceptSecret ? 1 : 0;
}

// Only the latest request waits for an answer: 1 followed by 0 before the next answer leaves just
// 0 pending, while requests keeps both.
void E2eeBus::onRequest(void *user, int on)
{
    Member &m = memberOf(user);
    m.requests.push_back(on);
    m.pendingRequest = on;
}

void E2eeBus::onCaption(void *user, const uint8_t *bytes, size_t len, const char *sender)
{
    memberOf(user).captions.emplace_back(std::string(reinterpret_cast<const char *>(bytes), len), sender);
}

void E2eeBus::onView(void *user)
{
    ++memberOf(user).views;
}

} // namespace e2eetest
