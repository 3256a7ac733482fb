// The object behind a tdx_mt_e2ee handle: room facts pushed by the app, the app's callbacks, and
// the session that reads the one and drives the other.

#include "tdx_mt_e2ee.h"

#include "BridgeBackend.h"
#include "Session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using tandro::e2ee::RemoteParticipant;

// The setters below only store a value; the session learns of it when it next asks through these
// overrides. A fact therefore has to be stored before the call that makes the session look at it.
struct tdx_mt_e2ee final : tandro::e2ee::SessionHost
{
    tdx_mt_e2ee_host callbacks{};
    std::string identity;
    bool isConnected = true;
    bool recording = false;
    bool healthy = false;
    // -1 unknown, 0 off, 1 on.
    int encryption = -1;
    std::vector<RemoteParticipant> remotes;
    std::unique_ptr<tandro::e2ee::Session> session;

    bool connected() override { return isConnected; }
    std::string localIdentity() override { return identity; }
    // Returns a copy, so the session's list is unaffected by a later clear or add.
    std::vector<RemoteParticipant> remoteParticipants() override { return remotes; }
    bool isRecording() override { return recording; }

    void publishData(const std::string &bytes, std::string_view topic,
                     const std::vector<std::string> &destinations) override
    {
        if (!callbacks.publish)
            return;
        // An empty payload is passed as a pointer to this byte with length 0, which keeps the
        // pointer non-null.
        static const uint8_t kEmpty = 0;
        const auto *data = bytes.empty() ? &kEmpty : reinterpret_cast<const uint8_t *>(bytes.data());
        // A string_view need not end in a null character, so the topic is copied for c_str(). That
        // copy and the name array live just until the callback returns; the app must copy what it
        // wants to keep.
        const std::string topicText(topic);
        std::vector<const char *> names;
        names.reserve(destinations.size());
        for (const auto &d : destinations)
            names.push_back(d.c_str());
        callbacks.publish(callbacks.user, data, bytes.size(), topicText.c_str(), names.empty() ? nullptr : names.data(),
                          names.size());
    }

    bool setMediaSecret(const std::string &secret) override
    {
        // A missing callback counts as a refusal, and so does any result other than 1, such as -1.
        return callbacks.setSecret && callbacks.setSecret(callbacks.user, secret.c_str()) == 1;
    }

    void requestEncryption(bool on) override
    {
        if (callbacks.request)
            callbacks.request(callbacks.user, on ? 1 : 0);
    }

    std::optional<bool> encryptionOn() override
    {
        // Unknown is reported as no value, so the session can tell it from off.
        if (encryption < 0)
            return std::nullopt;
        return encryption == 1;
    }

    bool mediaHealthy() override { return healthy; }

    void deliverCaption(const std::string &bytes, const std::string &sender) override
    {
        if (callbacks.caption)
            callbacks.caption(callbacks.user, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                              sender.c_str());
    }

    void viewChanged() override
    {
        if (callbacks.view)
            callbacks.view(callbacks.user);
    }
};

namespace {

// Cuts text that does not fit and always terminates it. The capacity must be at least 1, or
// capacity - 1 wraps around. Four groups of four digits with spaces take 19 characters, which fit
// the 24 of the view's code.
void copyText(char *out, size_t capacity, const std::string &text)
{
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Runs body on the session and keeps exceptions from crossing the C boundary. After a null handle
// or a throw, the caller's result variable holds whatever it had by then, so callers set their
// default first.
template <typename F> void guarded(tdx_mt_e2ee *handle, F &&body)
{
    if (!handle || !handle->session)
        return;
    try {
        body(*handle->session);
    } catch (...) {
    }
}

} // namespace

extern "C" {

tdx_mt_e2ee *tdx_mt_e2ee_create(const tdx_mt_e2ee_host *host, const char *localIdentity, int enabled)
{
    if (!host || !localIdentity || !tandro::e2ee::BridgeBackend::installed())
        return nullptr;
    try {
        auto handle = std::make_unique<tdx_mt_e2ee>();
        // The table is copied, so the caller's struct may go away, but whatever its user pointer
        // refers to must last as long as callbacks can fire. Callbacks and identity are filled in
        // before the session is built on this object, so they are there from its first question
        // on.
        handle->callbacks = *host;
        handle->identity = localIdentity;
        handle->session =
            std::make_unique<tandro::e2ee::Session>(*handle, enabled != 0, tandro::e2ee::BridgeBackend::shared());
        // Ownership passes to the caller, who gives it back through tdx_mt_e2ee_destroy. If an
        // earlier step throws, the unique_ptr frees the half-built handle.
        return handle.release();
    } catch (...) {
        return nullptr;
    }
}

void tdx_mt_e2ee_destroy(tdx_mt_e2ee *handle)
{
    if (!handle)
        return;
    // Emptied before dispose, because every override that calls the app tests its pointer first;
    // whatever the session still sends or reports while closing then goes nowhere.
    handle->callbacks = tdx_mt_e2ee_host{};
    try {
        if (handle->session)
            handle->session->dispose();
    } catch (...) {
    }
    // The session goes first, while the host object it was built on is still whole.
    handle->session.reset();
    delete handle;
}

void tdx_mt_e2ee_set_connected(tdx_mt_e2ee *handle, int connected)
{
    if (handle)
        handle->isConnected = connected != 0;
}

void tdx_mt_e2ee_set_recording(tdx_mt_e2ee *handle, int recording)
{
    if (handle)
        handle->recording = recording != 0;
}

void tdx_mt_e2ee_set_media_healthy(tdx_mt_e2ee *handle, int healthy)
{
    if (handle)
        handle->healthy = healthy != 0;
}

void tdx_mt_e2ee_set_encryption_on(tdx_mt_e2ee *handle, int state)
{
    // Reduced to -1, 0 or 1 because encryptionOn compares with exactly 1: a state of 7 is stored
    // as 1.
    if (handle)
        handle->encryption = state < 0 ? -1 : (state > 0 ? 1 : 0);
}

// Clearing and adding do not notify the session; tdx_mt_e2ee_on_room_changed does that once the
// list is complete.
void tdx_mt_e2ee_remotes_clear(tdx_mt_e2ee *handle)
{
    if (handle)
        handle->remotes.clear();
}

void tdx_mt_e2ee_remotes_add(tdx_mt_e2ee *handle, const char *identity, int visible, int hasPlainTrack)
{
    if (!handle || !identity || !*identity)
        return;
    try {
        // Duplicates are not looked for; tdx_mt_e2ee_on_data uses the first entry with a matching
        // identity.
        handle->remotes.push_back(RemoteParticipant{identity, visible != 0, hasPlainTrack != 0});
    } catch (...) {
    }
}

void tdx_mt_e2ee_start(tdx_mt_e2ee *handle, int64_t nowMs)
{
    guarded(handle, [&](auto &s) { s.start(nowMs); });
}

void tdx_mt_e2ee_on_timer(tdx_mt_e2ee *handle, int64_t nowMs)
{
    guarded(handle, [&](auto &s) { s.onTimer(nowMs); });
}

void tdx_mt_e2ee_on_connection_changed(tdx_mt_e2ee *handle, int64_t nowMs)
{
    guarded(handle, [&](auto &s) { s.onConnectionChanged(nowMs); });
}

void tdx_mt_e2ee_on_room_changed(tdx_mt_e2ee *handle, int64_t nowMs)
{
    guarded(handle, [&](auto &s) { s.onRoomChanged(nowMs); });
}

void tdx_mt_e2ee_on_encryption_error(tdx_mt_e2ee *handle, int64_t nowMs)
{
    guarded(handle, [&](auto &s) { s.onEncryptionError(nowMs); });
}

void tdx_mt_e2ee_on_encryption_result(tdx_mt_e2ee *handle, int ok, int64_t nowMs)
{
    guarded(handle, [&](auto &s) { s.onEncryptionResult(ok != 0, nowMs); });
}

int tdx_mt_e2ee_on_data(tdx_mt_e2ee *handle, const uint8_t *bytes, size_t len, const char *topic, const char *sender,
                        int64_t nowMs)
{
    int consumed = 0;
    guarded(handle, [&](auto &s) {
        static const uint8_t kEmpty = 0;
        // Null bytes count as an empty message whatever len says, and the session receives a
        // non-null pointer in either case.
        const uint8_t *data = bytes && len ? bytes : &kEmpty;
        const size_t size = bytes ? len : 0;
        std::optional<RemoteParticipant> participant;
        if (sender) {
            // The sender counts as a participant only as the room lists it: a hidden member or one
            // the room does not know cannot take part in the key agreement.
            participant = RemoteParticipant{sender, false, false};
            for (const auto &r : handle->remotes) {
                if (r.identity == participant->identity) {
                    participant->visible = r.visible;
                    participant->hasPlainTrack = r.hasPlainTrack;
                    break;
                }
            }
        }
        // A null sender arrives as a null participant, unlike an unlisted one, which arrives with
        // both flags false. The participant is a local of this lambda, so the pointer is good for
        // this call alone.
        consumed = s.onData(data, size, topic ? topic : "", participant ? &*participant : nullptr, nowMs) ? 1 : 0;
    });
    return consumed;
}

int tdx_mt_e2ee_send_sealed(tdx_mt_e2ee *handle, const uint8_t *bytes, size_t len)
{
    return tdx_mt_e2ee_send_sealed_to(handle, bytes, len, nullptr, 0);
}

int tdx_mt_e2ee_send_sealed_to(tdx_mt_e2ee *handle, const uint8_t *bytes, size_t len, const char *const *destinations,
                               size_t count)
{
    int taken = 0;
    guarded(handle, [&](auto &s) {
        const std::string text = bytes ? std::string(reinterpret_cast<const char *>(bytes), len) : std::string();
        std::vector<std::string> to;
        // Null and empty entries are skipped. A null list with a count above 0 names nobody either
        // and ends in the same branch below.
        for (size_t i = 0; destinations && i < count; ++i)
            if (destinations[i] && *destinations[i])
                to.emplace_back(destinations[i]);
        // A list that names nobody must not widen into a broadcast: taken, and nothing sent.
        if (count > 0 && to.empty()) {
            taken = 1;
            return;
        }
        // An empty list here can only mean count 0, the request to send to everyone.
        taken = s.sendSealed(text, to) ? 1 : 0;
    });
    return taken;
}

void tdx_mt_e2ee_get_view(tdx_mt_e2ee *handle, tdx_mt_e2ee_view *out)
{
    if (!out)
        return;
    *out = tdx_mt_e2ee_view{};
    // The answer for a null handle: not encrypted, with oneself as the only participant.
    out->state = 3;
    out->people = 1;
    guarded(handle, [&](auto &s) {
        const auto &view = s.view();
        // Only 0 to 2 are copied, so 3 and any unexpected value leave the preset 3 standing. An
        // unexpected reason likewise stays 0.
        if (view.state >= 0 && view.state <= 2)
            out->state = view.state;
        if (view.reason >= 0 && view.reason <= 5)
            out->reason = view.reason;
        out->recording = view.recording ? 1 : 0;
        out->people = view.people;
        out->encryptionOn = s.encOn() ? 1 : 0;
        out->settled = s.settled() ? 1 : 0;
        std::string code;
        for (const auto &group : view.code) {
            if (!code.empty())
                code += ' ';
            code += group;
        }
        copyText(out->code, sizeof out->code, code);
        copyText(out->keyId, sizeof out->keyId, s.roomKeyId());
    });
}

int64_t tdx_mt_e2ee_dropped(tdx_mt_e2ee *handle)
{
    int64_t dropped = 0;
    guarded(handle, [&](auto &s) { dropped = s.dropped(); });
    return dropped;
}

} // extern "C"
