#pragma once
// What sign-in keeps across restarts: the session token and the saved accounts, as two
// keychain items of one service, and the last e-mail address, as a small file. Secrets never
// go to a file or the log. Keychain calls are asynchronous; they run one at a time in call
// order, so a list change (read, change, write) never overlaps another: there is one store for
// the process, and everything that signs in uses it. Main thread only.
// Failures are not reported to callers: a failed read counts as a missing item, a refused
// write leaves one log line, and ShKeychainState tells whether the keychain is serving.

#include "Keychain.h"
#include "ShSavedAccount.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

class ShKeychainState;

class ShTokenStore
{
public:
    static inline const QString kService = QStringLiteral("com.tandro.desktop");
    static inline const QString kTokenItem = QStringLiteral("token");
    static inline const QString kAccountsItem = QStringLiteral("accounts");
    // The keys the service gave this computer for its accounts: {"address": "key", ...}.
    static inline const QString kDeviceKeysItem = QStringLiteral("device-keys");
    static inline const QString kLastEmailFile = QStringLiteral("lastemail.txt");
    // Which items are in the keychain (names only): one never stored is not looked up.
    static inline const QString kItemsFile = QStringLiteral("keychain-items.txt");

    // The keychain is read at each call: tests install their own. Every answer is reported to
    // the state. Both outlive the store.
    ShTokenStore(Keychain &(*keychain)(), ShKeychainState &state);
    ~ShTokenStore();
    ShTokenStore(const ShTokenStore &) = delete;
    ShTokenStore &operator=(const ShTokenStore &) = delete;
    static ShTokenStore &shared();

    // The token of the account signed in on this computer; empty when there is none.
    QCoro::Task<QString> loadToken();
    QCoro::Task<> saveToken(QString token);
    // Deletes only the token item; the saved accounts stay.
    QCoro::Task<> deleteToken();
    // Forgets the signed-in account: drops the saved accounts holding the current token,
    // then deletes the token item.
    QCoro::Task<> clearToken();

    // In stored order; every entry has an e-mail and a token. Empty when unreadable.
    QCoro::Task<QList<ShSavedAccount>> loadAccounts();
    // Adds the account, or updates the one with the same address (any letter case) in place;
    // an empty name keeps the stored one. Nothing happens without an address or a token.
    QCoro::Task<> saveAccount(QString email, QString name, QString token, QString avatarUrl);
    // Removes every saved account with that address; the token item is not touched.
    QCoro::Task<> removeAccount(QString email);

    // The key the service gave this computer for the address (any letter case); empty when none.
    QCoro::Task<QString> loadDeviceKey(QString email);
    // Keeps the key for the address; an empty key changes nothing.
    QCoro::Task<> saveDeviceKey(QString email, QString key);

    // The address exactly as given, replacing the file atomically; errors are ignored.
    static void saveLastEmail(const QString &email);
    // Empty when the file is missing, unreadable or not UTF-8.
    static QString loadLastEmail();

    // The app folder, created when missing.
    static QString appDir();

    // Addresses match when their lower-case forms are equal; nothing else is normalised.
    static bool sameEmail(const QString &a, const QString &b);

private:
    class Turnstile;

    QCoro::Task<Keychain::Answer> readItem(QString account);
    QCoro::Task<> writeItem(QString account, QByteArray data);
    QCoro::Task<> deleteItem(QString account);
    QCoro::Task<QString> readToken();
    QCoro::Task<QList<ShSavedAccount>> readAccounts();
    QCoro::Task<> writeAccounts(QList<ShSavedAccount> list);

    Keychain &(*m_keychain)();
    ShKeychainState &m_state;
    std::unique_ptr<Turnstile> m_turnstile;
};
