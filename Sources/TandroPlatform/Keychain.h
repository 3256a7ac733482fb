#pragma once
// Secrets kept by the system's keychain (on Linux the Secret Service): small items found by
// service and account. Asynchronous, main thread only. Nothing here ever falls back to a file.

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>

class Keychain
{
public:
    enum class Status {
        Ok,          // done; `data` holds the item for a read
        Missing,     // no such item
        Refused,     // the keychain answered but would not do it (locked, access denied)
        Unavailable, // no keychain answered at all
    };

    struct Answer
    {
        Status status = Status::Unavailable;
        QByteArray data;
        int code = 0;   // the backend's own error number, for the log
        QString detail; // the backend's explanation; never holds item data

        bool ok() const { return status == Status::Ok; }
        // The keychain served the call, whether or not the item existed.
        bool answered() const { return status == Status::Ok || status == Status::Missing; }
    };

    virtual ~Keychain() = default;

    virtual QCoro::Task<Answer> read(QString service, QString account) = 0;
    // Adds the item or replaces its data.
    virtual QCoro::Task<Answer> write(QString service, QString account, QByteArray data) = 0;
    // Deleting a missing item answers Missing.
    virtual QCoro::Task<Answer> remove(QString service, QString account) = 0;

    // The installed backend; the Linux one unless a test installed another.
    static Keychain &shared();
    static void install(std::unique_ptr<Keychain> backend);
};
