#pragma once
// Whether the keychain is serving the token store. While it is not, a sign-in still works
// for this run (the token lives only in memory), and the user is told it will not be
// remembered. Main thread only.

#include "Keychain.h"

#include <QObject>
#include <QString>

class ShKeychainState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool remembered READ remembered NOTIFY rememberedChanged)

public:
    static inline const QString kNotRememberedText =
        QStringLiteral("Tandro can't reach your system keyring, so you'll need to sign in again after you quit.");

    static ShKeychainState &shared();

    // True until a keychain call goes unanswered or is refused; true again once one is served.
    bool remembered() const { return m_remembered; }
    // The token store reports every keychain answer here.
    void note(const Keychain::Answer &answer);

signals:
    void rememberedChanged();

private:
    bool m_remembered = true;
};
