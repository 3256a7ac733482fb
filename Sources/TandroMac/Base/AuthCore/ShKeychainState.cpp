/*
 * Keeps one process-wide flag for whether the keychain answers, and signals only when that flag
 * flips.
 */
#include "ShKeychainState.h"

ShKeychainState &ShKeychainState::shared()
{
    static ShKeychainState *state = new ShKeychainState;
    return *state;
}

void ShKeychainState::note(const Keychain::Answer &answer)
{
    const bool served = answer.answered();
    if (served == m_remembered)
        return;
    m_remembered = served;
    emit rememberedChanged();
}
