#pragma once
// What the meeting shows of its end-to-end encryption, and the room facts the encryption core
// is told before every call into it.

#include <QList>
#include <QString>

#include <optional>

struct MtE2eeStatus
{
    bool wanted = false;       // an encryption session runs for this connection
    bool running = false;      // the core session exists
    bool canEncrypt = false;   // a key provider exists for this connection
    int lock = 3;              // 0 being set up, 1 end to end, 2 encrypted while recording, 3 standard
    int reason = 0;            // why standard: 1 someone cannot encrypt, 2 this app, 3 no key, 4 recorder, 5 slow
    bool applied = false;      // the core holds frame encryption as on
    bool mediaHealthy = false; // frame encryption healthy and the media key set
    bool recording = false;
    int people = 1;
    QString code;              // security code, groups separated by single blanks
    bool sealedRecently = false;
    bool settled = false;
    QString keyId;

    bool operator==(const MtE2eeStatus &) const = default;

    // The status of a fresh connection: nothing claimed yet.
    static MtE2eeStatus reset(bool wanted)
    {
        MtE2eeStatus s;
        s.wanted = wanted;
        return s;
    }
};

struct MtE2eeRoomState
{
    struct Remote
    {
        QString identity;
        bool visible = true;
        bool hasPlainTrack = false;
        bool operator==(const Remote &) const = default;
    };

    bool connected = false;
    bool recording = false;
    QList<Remote> remotes;
    bool mediaHealthy = false;
    std::optional<bool> encryptionOn; // unknown without frame encryption prepared
};
