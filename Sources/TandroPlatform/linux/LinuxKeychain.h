#pragma once
// The keychain over QtKeychain and the Secret Service. The insecure file fallback of
// QtKeychain stays off: without a secret service every call answers Unavailable.

#include "../Keychain.h"

class LinuxKeychain : public Keychain
{
public:
    QCoro::Task<Answer> read(QString service, QString account) override;
    QCoro::Task<Answer> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<Answer> remove(QString service, QString account) override;
};
