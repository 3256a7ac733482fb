#pragma once
// The session's published encryption status: what the meeting shows about end-to-end encryption.

#include <string>
#include <vector>

namespace tandro::e2ee {

struct View
{
    enum State { Pending = 0, Encrypted = 1, EncryptedRecording = 2, NotEncrypted = 3 };
    enum Reason {
        NoReason = 0,
        PeerCannotEncrypt = 1,
        Unavailable = 2,
        KeyDisagreement = 3,
        RecorderWithoutKey = 4,
        NotReady = 5,
    };

    int state = Pending;
    int reason = NoReason;
    bool recording = false;
    std::vector<std::string> code; // four groups of four digits while encrypted
    int people = 1;

    bool operator==(const View &other) const = default;
};

} // namespace tandro::e2ee
