#pragma once
// What a frame cryptor last reported for its participant. The numbers are the room client's
// state numbers; MissingKey and the ones after it are errors.

namespace tandro::framecrypt {

enum class CryptorState : int {
    New = 0,
    Ok = 1,
    KeyRatcheted = 2,
    MissingKey = 3,
    EncryptionFailed = 4,
    DecryptionFailed = 5,
    InternalError = 6,
};

inline bool isError(CryptorState state)
{
    return int(state) >= int(CryptorState::MissingKey);
}

} // namespace tandro::framecrypt
