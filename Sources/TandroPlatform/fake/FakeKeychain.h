#pragma once
// An in-memory keychain for tests: items by service and account, a record of the calls, and
// switches for a keychain that refuses writes or for no secret service answering at all.
// Each call completes on a later turn of the event loop, as the real one does.

#include "../Keychain.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <QCoreApplication>

#include <coroutine>
#include <optional>

class FakeKeychain : public Keychain
{
public:
    QCoro::Task<Answer> read(QString service, QString account) override
    {
        co_await settle(QStringLiteral("read ") + account);
        if (const auto refusal = unavailable())
            co_return *refusal;
        const auto it = items.constFind({service, account});
        if (it == items.cend())
            co_return Answer{Status::Missing, {}, 1, QStringLiteral("not found")};
        co_return Answer{Status::Ok, *it, 0, {}};
    }

    QCoro::Task<Answer> write(QString service, QString account, QByteArray data) override
    {
        co_await settle(QStringLiteral("write ") + account);
        if (const auto refusal = unavailable())
            co_return *refusal;
        if (refuseWrites)
            co_return Answer{Status::Refused, {}, 4, QStringLiteral("access denied")};
        items.insert({service, account}, data);
        co_return Answer{Status::Ok, {}, 0, {}};
    }

    QCoro::Task<Answer> remove(QString service, QString account) override
    {
        co_await settle(QStringLiteral("remove ") + account);
        if (const auto refusal = unavailable())
            co_return *refusal;
        if (items.remove({service, account}) == 0)
            co_return Answer{Status::Missing, {}, 1, QStringLiteral("not found")};
        co_return Answer{Status::Ok, {}, 0, {}};
    }

    bool has(const QString &service, const QString &account) const { return items.contains({service, account}); }
    QByteArray value(const QString &service, const QString &account) const { return items.value({service, account}); }

    QHash<QPair<QString, QString>, QByteArray> items;
    QStringList calls;
    bool answers = true;       // false: no secret service answers
    bool refuseWrites = false; // the keychain answers but refuses to store

private:
    // Resumes the caller from the event loop, never inside the object that woke it.
    struct NextTurn
    {
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> caller) const
        {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [caller] { caller.resume(); }, Qt::QueuedConnection);
        }
        void await_resume() const {}
    };

    QCoro::Task<> settle(const QString &call)
    {
        calls.append(call);
        co_await NextTurn{};
    }

    std::optional<Answer> unavailable() const
    {
        if (answers)
            return std::nullopt;
        return Answer{Status::Unavailable, {}, 5, QStringLiteral("No keychain service available")};
    }
};
