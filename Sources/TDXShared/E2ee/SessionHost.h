#pragma once
// How an encryption session reaches its meeting: room facts it reads during each call, and the
// outputs it produces. The flat interface implements it over the app's callbacks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::e2ee {

struct RemoteParticipant
{
    std::string identity;
    bool visible = false;       // counts as a participant (recorders and other hidden members do not)
    bool hasPlainTrack = false; // publishes a track that is not encrypted
};

class SessionHost
{
public:
    virtual ~SessionHost() = default;
    virtual bool connected() = 0;
    virtual std::string localIdentity() = 0;
    virtual std::vector<RemoteParticipant> remoteParticipants() = 0;
    virtual bool isRecording() = 0;
    // An empty destination list means everyone.
    virtual void publishData(const std::string &bytes, std::string_view topic,
                             const std::vector<std::string> &destinations) = 0;
    virtual bool setMediaSecret(const std::string &secret) = 0;
    virtual void requestEncryption(bool on) = 0;
    virtual std::optional<bool> encryptionOn() = 0;
    virtual bool mediaHealthy() = 0;
    virtual void deliverCaption(const std::string &bytes, const std::string &sender) = 0;
    virtual void viewChanged() = 0;
};

} // namespace tandro::e2ee
