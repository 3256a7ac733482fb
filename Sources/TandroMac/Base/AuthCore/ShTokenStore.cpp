/*
 * Keeps sign-in data in the keychain through coroutines that take turns. A public token, account
 * or device-key operation obtains a Pass from the Turnstile, holds it until it ends, and works
 * through the private helpers, which call the keychain and report its answers to the state. A file
 * of item names lets readItem() skip the keychain for unlisted names, so writes and deletes keep
 * that file in step. The helpers take no turn themselves; awaiting a public operation while
 * holding a Pass would block forever, as the inner one waits for the outer.
 */
#include "ShTokenStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Keychain.h"
#include "ShKeychainState.h"
#include "TdxLog.h"
#include "TdxPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <utility>

// Lets one store operation at a time touch the keychain; the others wait in call order.
class ShTokenStore::Turnstile
{
public:
    // Owns the turn. A moved-from Pass holds null, so leave() runs once for a turn, whichever way
    // the coroutine ends.
    class Pass
    {
    public:
        explicit Pass(Turnstile *t)
            : m_t(t)
        {
        }
        Pass(Pass &&other) noexcept
            : m_t(std::exchange(other.m_t, nullptr))
        {
        }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        Pass &operator=(Pass &&) = delete;
        ~Pass()
        {
            if (m_t)
                m_t->leave();
        }

    private:
        Turnstile *m_t;
    };

    auto enter()
    {
        struct Awaiter
        {
            Turnstile &t;
            // A free turnstile is taken at once, without suspending. Otherwise the coroutine
            // queues, and the turn is already its own when it resumes.
            bool await_ready()
            {
                if (t.m_busy)
                    return false;
                t.m_busy = true;
                return true;
            }
            void await_suspend(std::coroutine_handle<> waiting) { t.m_waiting.push_back(waiting); }
            Pass await_resume() { return Pass(&t); }
        };
        return Awaiter{*this};
    }

private:
    void leave()
    {
        if (m_waiting.empty()) {
            m_busy = false;
            return;
        }
        // The turn passes straight to the next waiter, which resumes from the event loop,
        // not inside the finishing operation.
        const std::coroutine_handle<> next = m_waiting.front();
        // m_busy stays true during the hand-over, so an operation that calls enter() before the
        // queued resume has run joins the back of the queue and can't overtake.
        m_waiting.pop_front();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

namespace {

// Damaged bytes give an empty text instead of replacement characters, so a damaged token counts as
// no token.
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// The names (never the data) of the items this app has put in the keychain. A start with no
// item to read, as every first start, then shows the sign-in window without loading the
// keychain's libraries or waiting for its service.
QString itemsPath()
{
    return ShTokenStore::appDir() + QLatin1Char('/') + ShTokenStore::kItemsFile;
}

QStringList storedItems()
{
    QFile file(itemsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return strictUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void noteStored(const QString &account, bool stored)
{
    QStringList items = storedItems();
    // Nothing is written when the list already agrees, so saving the token again leaves the file
    // alone.
    if (items.contains(account) == stored)
        return;
    if (stored)
        items.append(account);
    else
        items.removeAll(account);
    // The previous list stays in place unless commit() succeeds.
    QSaveFile file(itemsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(items.join(QLatin1Char('\n')).toUtf8()) < 0 ||
        !file.commit())
        TdxLog::line(QStringLiteral("token store: the list of stored items could not be written"));
}

} // namespace

ShTokenStore::ShTokenStore(Keychain &(*keychain)(), ShKeychainState &state)
    : m_keychain(keychain)
    , m_state(state)
    , m_turnstile(std::make_unique<Turnstile>())
{
}

ShTokenStore::~ShTokenStore() = default;

ShTokenStore &ShTokenStore::shared()
{
    // Allocated and never deleted, so the store's destructor does not run at process exit.
    static ShTokenStore *store = new ShTokenStore(&Keychain::shared, ShKeychainState::shared());
    return *store;
}

QCoro::Task<Keychain::Answer> ShTokenStore::readItem(QString account)
{
    // This answer is made up here: neither the keychain nor the state hears of the read.
    if (!storedItems().contains(account))
        co_return Keychain::Answer{Keychain::Status::Missing, {}, 0, {}};
    const Keychain::Answer answer = co_await m_keychain().read(kService, account);
    m_state.note(answer);
    co_return answer;
}

QCoro::Task<> ShTokenStore::writeItem(QString account, QByteArray data)
{
    // Listed before the write: an item that was stored but not listed would never be read.
    noteStored(account, true);
    const Keychain::Answer answer = co_await m_keychain().write(kService, account, data);
    m_state.note(answer);
    // The name stays listed after a refusal, so the next read still asks the keychain.
    if (!answer.ok())
        TdxLog::line(QStringLiteral("token store: the keychain refused the item (status %1)").arg(answer.code));
}

QCoro::Task<> ShTokenStore::deleteItem(QString account)
{
    const Keychain::Answer answer = co_await m_keychain().remove(kService, account);
    m_state.note(answer);
    // The name is struck only after the delete was answered. Without an answer the item may still
    // exist, and once unlisted it would not be read again.
    if (answer.answered())
        noteStored(account, false);
}

QCoro::Task<QString> ShTokenStore::readToken()
{
    const Keychain::Answer answer = co_await readItem(kTokenItem);
    co_return answer.ok() ? strictUtf8(answer.data) : QString();
}

QCoro::Task<QList<ShSavedAccount>> ShTokenStore::readAccounts()
{
    const Keychain::Answer answer = co_await readItem(kAccountsItem);
    if (!answer.ok())
        co_return {};
    QList<ShSavedAccount> list = ShSavedAccount::decodeList(answer.data).value_or(QList<ShSavedAccount>());
    // Incomplete entries are dropped on reading, so the next change also writes the list back
    // without them.
    list.removeIf([](const ShSavedAccount &a) { return a.email.isEmpty() || a.token.isEmpty(); });
    co_return list;
}

// The list is never stored empty: the last account going deletes the item.
QCoro::Task<> ShTokenStore::writeAccounts(QList<ShSavedAccount> list)
{
    if (list.isEmpty())
        co_await deleteItem(kAccountsItem);
    else
        co_await writeItem(kAccountsItem, ShSavedAccount::encodeList(list));
}

QCoro::Task<QString> ShTokenStore::loadToken()
{
    // The Pass needs a name: a temporary would end with this statement and give the turn away
    // before the read.
    const auto pass = co_await m_turnstile->enter();
    co_return co_await readToken();
}

QCoro::Task<> ShTokenStore::saveToken(QString token)
{
    const auto pass = co_await m_turnstile->enter();
    co_await writeItem(kTokenItem, token.toUtf8());
}

QCoro::Task<> ShTokenStore::deleteToken()
{
    const auto pass = co_await m_turnstile->enter();
    co_await deleteItem(kTokenItem);
}

QCoro::Task<> ShTokenStore::clearToken()
{
    const auto pass = co_await m_turnstile->enter();
    // Uses readToken() because loadToken() would wait for the turn held here. The token is read
    // before its item goes, since it identifies the accounts to drop.
    const QString current = co_await readToken();
    if (!current.isEmpty()) {
        QList<ShSavedAccount> list = co_await readAccounts();
        if (list.removeIf([&](const ShSavedAccount &a) { return a.token == current; }) > 0)
            co_await writeAccounts(list);
    }
    // Comes last, and also runs when no token was read. If the work stops earlier, the token is
    // still there and the clearing can be repeated.
    co_await deleteItem(kTokenItem);
}

QCoro::Task<QList<ShSavedAccount>> ShTokenStore::loadAccounts()
{
    const auto pass = co_await m_turnstile->enter();
    co_return co_await readAccounts();
}

QCoro::Task<> ShTokenStore::saveAccount(QString email, QString name, QString token, QString avatarUrl)
{
    if (email.isEmpty() || token.isEmpty())
        co_return;
    const auto pass = co_await m_turnstile->enter();
    QList<ShSavedAccount> list = co_await readAccounts();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const ShSavedAccount &a) { return sameEmail(a.email, email); });
    if (found != list.end()) {
        // The entry keeps its place but takes the new spelling of the address. Unlike the name,
        // the avatar is replaced even by an empty value.
        found->email = email;
        if (!name.isEmpty())
            found->name = name;
        found->token = token;
        found->avatarUrl = avatarUrl;
    } else {
        list.append({email, name, token, avatarUrl});
    }
    co_await writeAccounts(list);
}

QCoro::Task<> ShTokenStore::removeAccount(QString email)
{
    const auto pass = co_await m_turnstile->enter();
    QList<ShSavedAccount> list = co_await readAccounts();
    // Without a match nothing is written. When the last entry goes, writeAccounts() deletes the
    // item instead.
    if (list.removeIf([&](const ShSavedAccount &a) { return sameEmail(a.email, email); }) > 0)
        co_await writeAccounts(list);
}

QCoro::Task<QString> ShTokenStore::loadDeviceKey(QString email)
{
    const auto pass = co_await m_turnstile->enter();
    const Keychain::Answer answer = co_await readItem(kDeviceKeysItem);
    if (!answer.ok())
        co_return QString();
    // Broken JSON yields an empty object, and a value that is not a string yields an empty key.
    // The lower-case lookup matches how saveDeviceKey() stores addresses.
    const QJsonValue key = QJsonDocument::fromJson(answer.data).object().value(email.toLower());
    co_return key.isString() ? key.toString() : QString();
}

QCoro::Task<> ShTokenStore::saveDeviceKey(QString email, QString key)
{
    if (email.isEmpty() || key.isEmpty())
        co_return;
    const auto pass = co_await m_turnstile->enter();
    const Keychain::Answer answer = co_await readItem(kDeviceKeysItem);
    QJsonObject keys = answer.ok() ? QJsonDocument::fromJson(answer.data).object() : QJsonObject();
    // An unchanged key costs no write. A missing entry reads as empty text, which can't equal the
    // key because empty keys were turned away above.
    if (keys.value(email.toLower()).toString() == key)
        co_return;
    keys.insert(email.toLower(), key);
    co_await writeItem(kDeviceKeysItem, QJsonDocument(keys).toJson(QJsonDocument::Compact));
}

void ShTokenStore::saveLastEmail(const QString &email)
{
    QSaveFile file(appDir() + QLatin1Char('/') + kLastEmailFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // After a failed write commit() discards the new content, so the address saved before stays.
    file.write(email.toUtf8());
    file.commit();
}

QString ShTokenStore::loadLastEmail()
{
    QFile file(TdxPaths::appFile(kLastEmailFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return strictUtf8(file.readAll());
}

QString ShTokenStore::appDir()
{
    const QString dir = TdxPaths::appSupport();
    TdxPaths::ensureDir(dir);
    return dir;
}

bool ShTokenStore::sameEmail(const QString &a, const QString &b)
{
    return a.toLower() == b.toLower();
}
