#pragma once
// A keychain job's end, relayed so that it can be awaited by address.

#include <QObject>

class KeychainJobEnd : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void finished();
};
