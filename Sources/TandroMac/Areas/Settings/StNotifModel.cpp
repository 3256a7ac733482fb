/*
 * Loads the signed-in user's group chats and contacts over Api, turns the JSON into plain lists
 * and feeds those to two row models. Each load is a coroutine that sets a note, emits changed(),
 * waits for its answers, then replaces its list and emits changed() again. The constructor ties
 * that signal to publish(), which copies the lists into the row models and applies the contact
 * search. Choices for single chats and contacts are not held here: they are read from and written
 * to the SettingsStore, so those calls do nothing useful until one is set.
 */
#include "StNotifModel.h"

#include "NotifySettings.h"
#include "Api.h"
#include "SettingsStore.h"
#include "StNotif.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

// A missing key, null or a number gives an empty string, so an id sent as 42 counts as no id.
QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// All or nothing: one element that is not an object empties the result and clears ok. An empty
// array gives an empty list with ok true.
QList<QJsonObject> objects(const QJsonArray &array, bool *ok)
{
    QList<QJsonObject> out;
    *ok = true;
    for (const QJsonValue &v : array) {
        if (!v.isObject()) {
            *ok = false;
            return {};
        }
        out.append(v.toObject());
    }
    return out;
}

} // namespace

StNotifModel::StNotifModel(QObject *parent)
    : QObject(parent)
    , m_groupModel(new ShRowModel<StNotifGroup>(this))
    , m_contactModel(new ShRowModel<StNotifContact>(this))
{
    // Connected first, so the rows are already up to date when a slot connected later hears the
    // same signal.
    connect(this, &StNotifModel::changed, this, &StNotifModel::publish);
    connect(this, &StNotifModel::contactSearchChanged, this, &StNotifModel::publish);
}

void StNotifModel::setSettings(SettingsStore *settings)
{
    // The pointer is a QPointer: if the store is destroyed it becomes null and the getters fall
    // back to their defaults.
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit settingsChanged();
}

void StNotifModel::setContactSearch(const QString &search)
{
    if (m_contactSearch == search)
        return;
    m_contactSearch = search;
    emit contactSearchChanged();
}

// m_contacts stays whole and only the copy is filtered, so clearing the search brings everyone
// back without a new request.
void StNotifModel::publish()
{
    m_groupModel->setRows(m_groups);
    const QString query = m_contactSearch.trimmed().toLower();
    QList<StNotifContact> contacts;
    for (const StNotifContact &c : m_contacts) {
        // The match is anywhere in the name: " An " is trimmed and lowered to "an" and finds
        // "Joanna".
        if (query.isEmpty() || c.name.toLower().contains(query))
            contacts.append(c);
    }
    m_contactModel->setRows(std::move(contacts));
}

void StNotifModel::showGroups()
{
    // The returned task is dropped, yet the coroutine runs on, which is why it watches for this
    // object's end.
    loadGroups();
}

void StNotifModel::showContacts()
{
    loadContacts();
}

// A failed request or unreadable JSON gives two empty strings, so callers test only the org. No
// member is used after the wait, so no guard is needed here.
QCoro::Task<std::pair<QString, QString>> StNotifModel::orgAndMe()
{
    const Api::Result r = co_await Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"));
    if (!r)
        co_return std::pair<QString, QString>();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*r, &error);
    if (error.error != QJsonParseError::NoError)
        co_return std::pair<QString, QString>();
    const QJsonObject me = doc.object();
    const QJsonObject org = me.value(QStringLiteral("activeOrg")).toObject();
    co_return std::pair(text(org, "id"), text(me, "id"));
}

QCoro::Task<> StNotifModel::loadGroups()
{
    // The model can be destroyed while a request is out. This pointer lives in the coroutine and
    // must be tested after each co_await, before a member is touched.
    QPointer<StNotifModel> self(this);
    // The old rows stay in place under the loading note until the answer replaces them.
    m_groupsNote = kLoading;
    emit changed();
    const auto [org, me] = co_await orgAndMe();
    Q_UNUSED(me);
    if (!self)
        co_return;
    if (org.isEmpty()) {
        m_groups.clear();
        m_groupsNote = QStringLiteral("Group chats and channels appear here once your account is part of an academy.");
        emit changed();
        co_return;
    }
    const QString base = QStringLiteral("/orgs/") + org + QStringLiteral("/chat");
    const Api::Result channels =
        co_await Api::call(QStringLiteral("GET"), base + QStringLiteral("/channels?status=all&limit=100"));
    if (!self)
        co_return;
    // Sent only after the channels have answered, so the two waits add up.
    const Api::Result meetings =
        co_await Api::call(QStringLiteral("GET"), base + QStringLiteral("/meeting-chats?status=all&limit=50"));
    if (!self)
        co_return;
    // Only the loss of both answers counts as a failure; with one of them, its rows are still
    // shown.
    if (!channels && !meetings) {
        m_groups.clear();
        m_groupsNote = QStringLiteral("Your group chats and channels could not be loaded.");
        emit changed();
        co_return;
    }
    m_groups = groupsFrom(channels ? std::optional(*channels) : std::nullopt,
                          meetings ? std::optional(*meetings) : std::nullopt);
    m_groupsNote = m_groups.isEmpty() ? QStringLiteral("No group chats or channels yet.") : QString();
    emit changed();
}

QCoro::Task<> StNotifModel::loadContacts()
{
    QPointer<StNotifModel> self(this);
    m_contactsNote = kLoading;
    emit changed();
    // Both strings are kept in the coroutine, so `me` is still valid after the second wait.
    const auto [org, me] = co_await orgAndMe();
    if (!self)
        co_return;
    if (org.isEmpty()) {
        m_contacts.clear();
        m_contactsNote = QStringLiteral("Contacts appear here once your account is part of an academy.");
        emit changed();
        co_return;
    }
    const Api::Result r =
        co_await Api::call(QStringLiteral("GET"), QStringLiteral("/orgs/") + org + QStringLiteral("/directory"));
    if (!self)
        co_return;
    if (!r) {
        m_contacts.clear();
        m_contactsNote = QStringLiteral("Your contacts could not be loaded.");
        emit changed();
        co_return;
    }
    m_contacts = contactsFrom(*r, me);
    m_contactsNote = m_contacts.isEmpty() ? QStringLiteral("No contacts yet.") : QString();
    emit changed();
}

QList<QJsonObject> StNotifModel::items(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    bool ok = false;
    if (doc.isArray()) {
        const QList<QJsonObject> out = objects(doc.array(), &ok);
        if (ok)
            return out;
    }
    // Also reached when parsing gave a top-level array with a bad element; isObject() is then
    // false and the result is empty.
    if (doc.isObject() && doc.object().value(QStringLiteral("items")).isArray()) {
        const QList<QJsonObject> out = objects(doc.object().value(QStringLiteral("items")).toArray(), &ok);
        if (ok)
            return out;
    }
    return {};
}

QList<StNotifGroup> StNotifModel::groupsFrom(const std::optional<QByteArray> &channels,
                                             const std::optional<QByteArray> &meetingChats)
{
    QList<StNotifGroup> out;
    const auto pass = [&out](const std::optional<QByteArray> &body, int kind) {
        if (!body)
            return;
        for (const QJsonObject &o : items(*body)) {
            const QString id = text(o, "id");
            // Either sign marks a row as archived: the boolean true or a non-empty archivedAt
            // string. A string "true" under archived does not count.
            if (id.isEmpty() || o.value(QStringLiteral("archived")) == QJsonValue(true) ||
                !text(o, "archivedAt").isEmpty())
                continue;
            // Channels carry their label under "name", meeting chats under "title"; a row without
            // one gets a general label instead of being dropped.
            QString name = text(o, kind == 1 ? "name" : "title");
            if (name.isEmpty())
                name = kind == 1 ? QStringLiteral("Channel") : QStringLiteral("Meeting chat");
            out.append({id, kind, name});
        }
    };
    pass(channels, 1);
    pass(meetingChats, 2);
    return out;
}

QList<StNotifContact> StNotifModel::contactsFrom(const QByteArray &directory, const QString &me)
{
    QList<StNotifContact> out;
    for (const QJsonObject &o : items(directory)) {
        const QString userId = text(o, "userId");
        // userId wins over id because it is compared with the user's own id: with userId "u7", id
        // "m3" and me "u7", the row is left out.
        const QString id = userId.isEmpty() ? text(o, "id") : userId;
        const QString name = text(o, "name");
        if (!id.isEmpty() && id != me && !name.isEmpty())
            out.append({id, name});
    }
    return out;
}

int StNotifModel::mode(int kind, const QString &id) const
{
    if (!m_settings)
        return 0;
    // The key has the same form as StNotifGroup::key(), such as "2:abc" for meeting chat abc. The
    // kind keeps equal ids of the two sorts apart; a chat without an entry gives 0.
    return StNotif::exceptions(*m_settings).value(QString::number(kind) + u':' + id, 0);
}

void StNotifModel::setMode(int kind, const QString &id, int mode)
{
    if (m_settings)
        StNotif::setException(*m_settings, kind, id, mode);
}

bool StNotifModel::contactOn(const QString &id) const
{
    if (!m_settings)
        return false;
    // The chosen ids are kept as one comma-separated text. It is split before the search so that
    // "u1" is not found inside "u12".
    return StNotif::split(NotifySettings::read(*m_settings).chatContacts,
                          QStringLiteral(","))
        .contains(id);
}

void StNotifModel::setContactOn(const QString &id, bool on)
{
    if (m_settings)
        StNotif::setContact(*m_settings, id, on);
}

// Replaces the whole contact list in one write; the choices for groups are left alone.
void StNotifModel::resetContacts()
{
    if (m_settings)
        m_settings->set(NotifySettings::kChatContacts, QJsonValue(QString()));
}
