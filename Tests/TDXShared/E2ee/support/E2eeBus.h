#pragma once
// An in-memory meeting for encryption sessions: members driven through the plain interface,
// a shared data channel with a packet log, a simulated clock with the 500 ms timer, and a cloud
// recorder that answers with its own key pair. Plain C++ so benchmarks can use it too.

#include "Crypto.h"
#include "Messages.h"
#include "tdx_mt_e2ee.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2eetest {

struct Packet
{
    std::string from; // empty: sent by the service, without a sender
    std::string topic;
    std::vector<std::string> to; // empty: everyone else
    std::string bytes;
};

class E2eeBus
{
public:
    struct Member
    {
        E2eeBus *bus = nullptr;
        std::string identity;
        tdx_mt_e2ee *handle = nullptr;
        bool acceptSecret = true;
        bool answerRequests = true;
        bool switchSucceeds = true;
        bool frozen = false; // still in the room but neither ticks nor receives
        std::vector<std::string> secrets;
        std::vector<int> requests;
        std::optional<int> pendingRequest;
        std::vector<std::pair<std::string, std::string>> captions; // (bytes, sender)
        int views = 0;

        tdx_mt_e2ee_view view() const;
        std::string keyId() const { return view().keyId; }
        int64_t dropped() const { return tdx_mt_e2ee_dropped(handle); }
    };

    // A participant the test speaks for by hand: listed in the room, runs no session.
    struct Puppet
    {
        std::string identity;
        bool visible = true;
        bool hasPlainTrack = false;
    };

    explicit E2eeBus(int64_t startMs = 100000);
    ~E2eeBus();
    E2eeBus(const E2eeBus &) = delete;
    E2eeBus &operator=(const E2eeBus &) = delete;

    Member &join(const std::string &identity, bool enabled = true,
                 const std::function<void(Member &)> &setup = nullptr);
    // Members that connect at the same moment: all are in the room before any session starts.
    void joinTogether(const std::vector<std::string> &identities);
    void leave(const std::string &identity);
    void addPuppet(const Puppet &puppet);
    void removePuppet(const std::string &identity);
    Member *member(const std::string &identity);
    std::vector<Member *> members();

    int64_t now() const { return m_now; }
    // Advances the clock in timer steps of 500 ms, delivering everything after each step.
    void run(int64_t ms);
    // Runs until every member holds the same room key, at most maxMs; true when they do.
    bool runUntilAgreed(int64_t maxMs);
    bool agreed();
    void deliver();
    // Answers every pending encryption switch request as the app would.
    void answerRequests();
    // Hands one packet to one member as it would arrive; returns the core's answer.
    int inject(const std::string &target, const Packet &packet);
    // Published packets, oldest first; a filter may drop a packet before delivery.
    const std::vector<Packet> &log() const { return m_log; }
    std::function<bool(const Packet &, const std::string &target)> filter;

    void setRecording(bool on);
    // The recorder announces itself (service packet "rec") and takes keys sent to it.
    void startRecorder();
    std::string recorderHas() const { return m_recorderHave; }
    int64_t recorderKeysTaken() const { return m_recorderKeys; }

    // The latest hello a member sent, parsed; empty when none.
    std::optional<tandro::e2ee::Msg> lastHello(const std::string &from) const;

    static constexpr const char *kRecorderIdentity = "egress-recorder";

private:
    static void onPublish(void *user, const uint8_t *bytes, size_t len, const char *topic,
                          const char *const *destinations, size_t count);
    static int onSecret(void *user, const char *secret);
    static void onRequest(void *user, int on);
    static void onCaption(void *user, const uint8_t *bytes, size_t len, const char *sender);
    static void onView(void *user);

    Member &create(const std::string &identity, bool enabled);
    void pushRemotes(Member &m);
    void roomChanged();
    void recorderSees(const Packet &packet);
    void announceRecorder();

    int64_t m_now;
    bool m_recording = false;
    std::vector<std::unique_ptr<Member>> m_members;
    std::vector<Puppet> m_puppets;
    std::vector<Packet> m_queue;
    std::vector<Packet> m_log;

    std::unique_ptr<tandro::e2ee::Crypto> m_crypto;
    std::optional<tandro::e2ee::MyKeys> m_recorderPair;
    bool m_recorderOn = false;
    int64_t m_recorderN = 0;
    std::string m_recorderHave;
    int64_t m_recorderKeys = 0;
};

} // namespace e2eetest
