/*
 * Keeps the academy's contact list and the filtered rows that views show. load() fetches identity,
 * directory and departments in turn and replaces m_contacts; refilter() then derives m_shown,
 * which is all that rowCount() and data() read. Starring, meeting, chat and invite requests report
 * through the shared info message. Work that outlives a reset() is recognised by m_generation, and
 * most coroutines check a QPointer after each await because the model may be gone.
 */
#include "PgContactsModel.h"

#include "AppState.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgChatModel.h"
#include "PgJ.h"
#include "PgShot.h"
#include "PgStartWatch.h"
#include "ShText.h"
#include "ShPresenceFeed.h"
#include "TdxRoles.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// A count from a JSON number, fraction dropped; anything else, or a number no count can be,
// gives the fallback.
qint64 countOf(const QJsonObject &o, const QString &key, qint64 fallback)
{
    // Only real JSON numbers count: 12.7 gives 12, while the string "12" gives the fallback.
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // Converting a double outside qint64's range is undefined in C++, so the limit stays just
    // below its maximum of about 9.22e18.
    if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
        return fallback;
    return qint64(std::trunc(d));
}

// An unknown role reads as Member, but an empty one stays empty so that subline() leaves it out.
QString roleLabelOf(const QString &role)
{
    if (role == QStringLiteral("OWNER"))
        return QStringLiteral("Owner");
    if (role == QStringLiteral("ADMIN"))
        return QStringLiteral("Admin");
    if (role == QStringLiteral("TEACHER"))
        return QStringLiteral("Teacher");
    return role.isEmpty() ? QString() : QStringLiteral("Member");
}

QString meName(const AppState &app)
{
    const auto &user = app.user();
    return user ? user->name : QString();
}

} // namespace

QString PgContact::subline() const
{
    // The separator appears only when both parts exist; otherwise the one that is set stands
    // alone, or the result is empty.
    if (!roleLabel.isEmpty() && !department.isEmpty())
        return roleLabel + QStringLiteral(" \u00B7 ") + department;
    return roleLabel.isEmpty() ? department : roleLabel;
}

PgContactsModel::PgContactsModel(AppState &app, ShPresenceFeed &presence, PgChatModel &chats, Pasteboard &pasteboard,
                                 QObject *parent)
    : QAbstractListModel(parent)
    , m_app(app)
    , m_presence(presence)
    , m_chats(chats)
    , m_pasteboard(pasteboard)
    , m_deptModel(new ShRowModel<PgContactDept>(this))
{
    // The department rows are a separate model, so they are refilled whenever the contacts change.
    connect(this, &PgContactsModel::contactsChanged, this, &PgContactsModel::publishDepts);
    connect(&m_presence, &ShPresenceFeed::valueChanged, this, &PgContactsModel::ownPresenceChanged);
    // A meeting overrides the chosen presence in ownPresence(), so a route change can alter it
    // just as the feed can.
    connect(&m_app, &AppState::routeChanged, this, &PgContactsModel::ownPresenceChanged);
}

// Being in a meeting wins: (2, true) gives 3. Out of a meeting only 0 to 2 pass, so (7, false)
// gives 0.
int PgContactsModel::presenceState(int presence, bool inMeeting)
{
    if (inMeeting)
        return 3;
    return presence >= 0 && presence <= 2 ? presence : 0;
}

int PgContactsModel::ownPresence() const
{
    return presenceState(m_presence.value(), m_app.route().isMeeting());
}

QColor PgContactsModel::presenceColor(int state)
{
    switch (state) {
    case 1:
        return TdxRoles::presenceAway();
    case 2:
    case 3:
        return TdxRoles::presenceBusy();
    default:
        return TdxRoles::presenceAvailable();
    }
}

QString PgContactsModel::presenceText(int state)
{
    static const QStringList texts{QStringLiteral("Available"), QStringLiteral("Away"),
                                   QStringLiteral("Do not disturb"), QStringLiteral("In a meeting")};
    // The list's order must match the state numbers from presenceState(). value() falls back to
    // the first text for a number out of range.
    return texts.value(state, texts.first());
}

PgContactsModel &PgContactsModel::shared()
{
    // Created on first use and owned by the application object, which must therefore exist before
    // the first call.
    static auto *model = new PgContactsModel(AppState::shared(), ShPresenceFeed::shared(), PgChatModel::shared(),
                                             Pasteboard::shared(), qApp);
    return *model;
}

PgContactsModel *PgContactsModel::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

int PgContactsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant PgContactsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const PgContact &c = m_shown.at(index.row());
    switch (role) {
    case UserIdRole:
        return c.userId;
    case NameRole:
        return c.name;
    case SublineRole:
        return c.subline();
    case StarredRole:
        return c.starred;
    case InitialsRole:
        return initials(c.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> PgContactsModel::roleNames() const
{
    return {{UserIdRole, "userId"}, {NameRole, "name"}, {SublineRole, "subline"}, {StarredRole, "starred"},
            {InitialsRole, "initials"}};
}

void PgContactsModel::publishDepts()
{
    m_deptModel->setRows(m_depts);
}

// Filter 1 keeps starred contacts and 3 keeps those of m_dept; refilter() lets other numbers
// through without a test.
void PgContactsModel::setFilter(int filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    refilter();
}

void PgContactsModel::setDept(const QString &dept)
{
    if (dept == m_dept)
        return;
    m_dept = dept;
    refilter();
}

// The id is not checked against the list here. When nobody matches, selected() returns an empty
// PgContact.
void PgContactsModel::setSel(const QString &sel)
{
    if (sel == m_sel)
        return;
    m_sel = sel;
    emit viewChanged();
}

void PgContactsModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

PgContact PgContactsModel::selected() const
{
    for (const PgContact &c : m_contacts) {
        if (c.userId == m_sel)
            return c;
    }
    return {};
}

void PgContactsModel::setInfoOpen(bool open)
{
    if (open == m_infoOpen)
        return;
    m_infoOpen = open;
    emit infoChanged();
}

void PgContactsModel::info(const QString &message, bool error)
{
    m_infoMsg = message;
    m_infoError = error;
    m_infoOpen = true;
    emit infoChanged();
}

// Rebuilds the visible rows from m_contacts in their existing order. The tests add up: with filter
// 1 and a query, a contact must be starred and have the text in its name, whatever the case.
void PgContactsModel::refilter()
{
    const QString q = m_query.toLower();
    QList<PgContact> kept;
    for (const PgContact &c : m_contacts) {
        if (m_filter == 1 && !c.starred)
            continue;
        if (m_filter == 3 && c.department != m_dept)
            continue;
        if (!q.isEmpty() && !c.name.toLower().contains(q))
            continue;
        kept << c;
    }
    // A model reset makes views rebuild their rows, so it is done only when the rows differ.
    if (kept != m_shown) {
        beginResetModel();
        m_shown = kept;
        endResetModel();
    }
    // Sent even when the rows stayed the same, since the filter, department or query may have
    // changed.
    emit viewChanged();
}

// Also called after a failed load, so loaded means that an attempt has finished, not that there is
// a list.
void PgContactsModel::setLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    emit loadedChanged();
}

void PgContactsModel::onShow()
{
    // With PgShot on, the model is filled once from its data and no request is sent; load()
    // refuses to run in this mode as well.
    if (PgShot::on()) {
        if (m_loaded)
            return;
        const QJsonObject s = PgShot::contacts();
        m_userId = PgJ::str(s, QStringLiteral("userId"));
        m_orgId = PgJ::str(s, QStringLiteral("orgId"));
        m_role = PgJ::str(s, QStringLiteral("role"));
        m_contacts.clear();
        for (const QJsonObject &c : PgJ::arr(s, QStringLiteral("contacts")))
            m_contacts << PgContact{PgJ::str(c, QStringLiteral("userId")), PgJ::str(c, QStringLiteral("name")), PgJ::str(c, QStringLiteral("roleLabel")),
                                    PgJ::str(c, QStringLiteral("department")), PgJ::str(c, QStringLiteral("email")),
                                    PgJ::boolean(c, QStringLiteral("starred"), false)};
        m_all = m_company = m_contacts.size();
        m_depts.clear();
        for (const QJsonObject &d : PgJ::arr(s, QStringLiteral("departments")))
            m_depts << PgContactDept{PgJ::str(d, QStringLiteral("id")), PgJ::str(d, QStringLiteral("name")),
                                     countOf(d, QStringLiteral("count"), 0)};
        publishDepts();
        m_starredCount = int(std::count_if(m_contacts.cbegin(), m_contacts.cend(), [](const auto &c) { return c.starred; }));
        // The second contact is preselected; with fewer than two, nothing is.
        m_sel = m_contacts.size() > 1 ? m_contacts.at(1).userId : QString();
        emit identityChanged();
        emit contactsChanged();
        refilter();
        setLoaded();
        return;
    }
    load();
}

QCoro::Task<> PgContactsModel::load()
{
    // One load at a time: a call made while another is waiting ends at once.
    if (m_loading || PgShot::on())
        co_return;
    m_loading = true;
    // reset() raises the counter, so a reply that arrives for an older number is dropped instead
    // of filling the cleared model.
    const quint64 generation = m_generation;
    QPointer<PgContactsModel> self(this);
    // The identity is asked for only when it is lacking; later loads go straight to the directory.
    if (m_orgId.isEmpty() || m_userId.isEmpty()) {
        const PgEnv me = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
        if (!self)
            co_return;
        if (generation != m_generation) {
            m_loading = false;
            co_return;
        }
        if (!me.ok) {
            // A request that failed says nothing about the academy.
            m_loading = false;
            loadFailed(PgApi::errorMessage(me.text(), kNotLoaded));
            co_return;
        }
        if (PgApi::takeMe(me, m_userId, m_orgId, m_role))
            emit identityChanged();
    }
    // Reached with an empty id only after a good identity reply, so here the user really has no
    // academy.
    if (m_orgId.isEmpty()) {
        m_loading = false;
        info(kNoAcademy, true);
        co_return;
    }
    const PgEnv dir = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/directory"));
    if (!self)
        co_return;
    // Requested after the directory, not beside it. Only the directory's failure fails the load;
    // without this reply the department list is just empty.
    const PgEnv deps = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/departments"));
    if (!self)
        co_return;
    m_loading = false;
    if (generation != m_generation)
        co_return;
    // Nothing has been replaced yet, so a failed refresh leaves the earlier contacts in place.
    if (!dir.ok) {
        loadFailed(PgApi::errorMessage(dir.text(), kNotLoaded));
        co_return;
    }
    QList<PgContact> list;
    for (const QJsonObject &o : dir.items()) {
        PgContact c;
        // Takes userId, or id when that is empty. An entry with neither is skipped, since
        // selection, starring and chat all go by this id.
        c.userId = PgJ::str(o, QStringLiteral("userId")).isEmpty() ? PgJ::str(o, QStringLiteral("id")) : PgJ::str(o, QStringLiteral("userId"));
        if (c.userId.isEmpty())
            continue;
        c.name = PgJ::str(o, QStringLiteral("name"));
        c.roleLabel = PgJ::str(o, QStringLiteral("roleLabel"));
        c.email = PgJ::str(o, QStringLiteral("email"));
        const QJsonValue d = o.value(QStringLiteral("department"));
        // The department may come as a plain string or as an object with a name; any other kind
        // counts as none.
        c.department = d.isString() ? d.toString() : d.isObject() ? PgJ::str(d.toObject(), QStringLiteral("name")) : QString();
        // Only a JSON true counts; a number or string does not star the contact.
        c.starred = o.value(QStringLiteral("starred")) == QJsonValue(true);
        // An entry without a role keeps PgContact's default; one with a role can be chatted with
        // only if it is one of these three.
        if (const QString role = PgJ::str(o, QStringLiteral("role")); !role.isEmpty())
            c.chattable = role == u"OWNER" || role == u"ADMIN" || role == u"TEACHER";
        list << c;
    }
    // If the directory leaves the user out, a row is added from the local identity, so the list
    // always has one when the user id is known.
    if (!m_userId.isEmpty() && std::none_of(list.cbegin(), list.cend(), [&](const auto &c) { return c.userId == m_userId; }))
        list << PgContact{
            m_userId, meName(m_app).isEmpty() ? QStringLiteral("You") : meName(m_app), roleLabelOf(m_role), {}, {},
            false};
    // The user's own row comes first, then names by lower-case order, so "adam" precedes "Bea".
    // The sort is stable: equal names keep the server's order.
    std::stable_sort(list.begin(), list.end(), [this](const PgContact &a, const PgContact &b) {
        const bool aMe = !m_userId.isEmpty() && a.userId == m_userId;
        const bool bMe = !m_userId.isEmpty() && b.userId == m_userId;
        if (aMe != bMe)
            return aMe;
        return a.name.toLower() < b.name.toLower();
    });
    m_contacts = list;
    m_all = m_company = list.size();
    const QJsonObject counts = PgJ::obj(dir.object(), QStringLiteral("counts"));
    // The server's counts win over the list's size, which stands in for either one that is missing
    // or unusable.
    if (!counts.isEmpty()) {
        m_all = countOf(counts, QStringLiteral("all"), list.size());
        m_company = countOf(counts, QStringLiteral("company"), list.size());
    }
    m_starredCount = int(std::count_if(list.cbegin(), list.cend(), [](const auto &c) { return c.starred; }));
    m_depts.clear();
    if (deps.ok) {
        for (const QJsonObject &o : deps.items()) {
            const QString name = PgJ::str(o, QStringLiteral("name"));
            if (!name.isEmpty())
                m_depts << PgContactDept{PgJ::str(o, QStringLiteral("id")), name, countOf(o, QStringLiteral("memberCount"), 0)};
        }
    }
    publishDepts();
    // A selection that is no longer in the list is dropped, so it cannot point at a contact who is
    // gone.
    if (std::none_of(list.cbegin(), list.cend(), [&](const auto &c) { return c.userId == m_sel; }))
        m_sel.clear();
    // If the chosen department has gone, the filter returns to 0. The fields are set directly
    // because refilter() runs once just below.
    if (m_filter == 3 && std::none_of(m_depts.cbegin(), m_depts.cend(), [&](const auto &d) { return d.name == m_dept; })) {
        m_filter = 0;
        m_dept.clear();
    }
    emit contactsChanged();
    refilter();
    setLoaded();
    // The list is here: a failed load's error no longer holds.
    if (m_infoOpen && m_infoError && m_infoMsg == m_loadError)
        setInfoOpen(false);
    // Cleared after the comparison above, which closes only the message that loadFailed() showed
    // and leaves any newer one open.
    m_loadError.clear();
}

void PgContactsModel::loadFailed(const QString &message)
{
    // Remembered so that the next good load can tell this message from errors of other actions.
    m_loadError = message;
    info(message, true);
    setLoaded();
}

void PgContactsModel::star(const QString &userId)
{
    toggleStar(userId);
}

void PgContactsModel::meetNow(const QString &userId)
{
    meet(userId);
}

void PgContactsModel::chatNow(const QString &userId)
{
    chat(userId);
}

// The id is taken by value: a reference could dangle once the coroutine suspends and the caller
// returns.
QCoro::Task<> PgContactsModel::toggleStar(QString userId)
{
    QPointer<PgContactsModel> self(this);
    const auto it = std::find_if(m_contacts.cbegin(), m_contacts.cend(), [&](const auto &c) { return c.userId == userId; });
    // The state is read before the request and decides between DELETE and PUT. An id not in the
    // list counts as unstarred.
    const bool was = it != m_contacts.cend() && it->starred;
    const QString path = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/contacts/starred/") + userId;
    // One co_await per statement: GCC 12 miscompiles a choice between two.
    PgEnv env;
    if (was)
        env = co_await PgApi::send(QStringLiteral("DELETE"), path);
    else
        env = co_await PgApi::send(QStringLiteral("PUT"), path, QJsonValue(QJsonObject()));
    if (!self)
        co_return;
    if (!env.ok) {
        info(PgApi::errorMessage(env.text(), QStringLiteral("The star could not be changed.")), true);
        co_return;
    }
    // The contact is looked up again, since a load may have replaced the list during the wait and
    // left the earlier iterator invalid. The star changes only now, so a failed request needs no
    // undoing.
    for (PgContact &c : m_contacts) {
        if (c.userId == userId)
            c.starred = !was;
    }
    m_starredCount = int(std::count_if(m_contacts.cbegin(), m_contacts.cend(), [](const auto &c) { return c.starred; }));
    emit contactsChanged();
    // With filter 1 on, a contact that has just lost its star leaves the visible rows here.
    refilter();
}

QCoro::Task<> PgContactsModel::meet(QString userId)
{
    if (m_app.route().isMeeting()) {
        info(QStringLiteral("You are already in a meeting."), true);
        co_return;
    }
    // Stops a second click from creating another meeting while the first request runs.
    if (m_startBusy)
        co_return;
    m_startBusy = true;
    QPointer<PgContactsModel> self(this);
    QString name;
    // The name is copied before the await, as the list may change meanwhile.
    for (const PgContact &c : m_contacts) {
        if (c.userId == userId) {
            name = c.name;
            break;
        }
    }
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/meetings"), QJsonValue(QJsonObject()));
    if (!self)
        co_return;
    // Cleared before the reply is examined, so a failure allows another try.
    m_startBusy = false;
    const QJsonObject o = env.object();
    // An accepted request without an object in its reply also counts as a failure, as there would
    // be no meeting to join.
    if (!env.ok || o.isEmpty()) {
        info(PgApi::errorMessage(env.text(), QStringLiteral("A new meeting could not be created \u2014 please try again.")), true);
        co_return;
    }
    // Prefers invite and falls back to joinUrl. With neither, the pasteboard and message are left
    // alone and the meeting still starts.
    const QString invite = PgJ::str(o, QStringLiteral("invite")).isEmpty() ? PgJ::str(o, QStringLiteral("joinUrl")) : PgJ::str(o, QStringLiteral("invite"));
    if (!invite.isEmpty()) {
        m_pasteboard.setText(invite);
        info(QStringLiteral("Invite copied \u2014 send it to %1 so they can join.").arg(name.isEmpty() ? QStringLiteral("them") : name), false);
    }
    // The callback holds the guarded pointer, so a message that comes after this model is gone is
    // ignored.
    PgStartWatch::start([self](const QString &text) {
        if (self)
            self->info(text, true);
    });
    MeetingJoin join;
    join.id = MeetingId::parse(PgJ::str(o, QStringLiteral("meetingId")));
    join.title = PgJ::str(o, QStringLiteral("topic")).isEmpty() ? QStringLiteral("Meeting") : PgJ::str(o, QStringLiteral("topic"));
    join.displayName = meName(m_app);
    join.micOn = true;
    join.camOn = true;
    join.asHost = true;
    // The route changes last, once the join details are complete; this also makes ownPresence()
    // report a meeting if the new route counts as one.
    m_app.setRoute(AppRoute::meeting(join));
}

QCoro::Task<> PgContactsModel::chat(QString userId)
{
    QPointer<PgContactsModel> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("userId"), userId);
    const PgEnv env =
        co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/chat/dms"), QJsonValue(body));
    if (!self)
        co_return;
    const QString id = PgJ::str(env.object(), QStringLiteral("id"));
    // Without an id there is no chat to open, so such a reply is an error even when the request
    // succeeded.
    if (!env.ok || id.isEmpty()) {
        info(PgApi::errorMessage(env.text(), QStringLiteral("The chat could not be opened.")), true);
        co_return;
    }
    // Held here: the chat model outlives this page's model, which may go while the list loads.
    PgChatModel &chats = m_chats;
    // A chat model that does not know its academy yet needs its whole context; otherwise
    // refreshing the list is enough. Either must finish before open(), so that the new chat can be
    // in the list.
    if (chats.orgId().isEmpty())
        co_await chats.loadContext();
    else
        co_await chats.loadList();
    chats.open(0, id, false);
    // The chat is opened whether or not this model survived; only the signal needs it alive.
    if (self)
        emit directChatOpened(id);
}

// Returns an empty string for success and the error text otherwise, which is how the invite form
// decides whether to close.
QCoro::Task<QString> PgContactsModel::invite(QString email, bool admin)
{
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("role"), admin ? QStringLiteral("ADMIN") : QStringLiteral("TEACHER"));
    const PgEnv env =
        co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/invites"), QJsonValue(body));
    const QJsonObject o = env.object();
    if (!env.ok || o.isEmpty())
        co_return PgApi::errorMessage(env.text(), QStringLiteral("The invite could not be created."));
    const QString link = PgJ::str(o, QStringLiteral("inviteUrl"));
    // Without a link the invitation still counts as made; the message then just does not claim
    // that anything was copied.
    if (!link.isEmpty()) {
        m_pasteboard.setText(link);
        info(QStringLiteral("Invite link copied \u2014 send it to %1. It works once.").arg(email), false);
    } else {
        info(QStringLiteral("Invite created for %1.").arg(email), false);
    }
    co_return QString();
}

QString PgContactsModel::initials(const QString &name)
{
    return ShText::initials(name);
}

bool PgContactsModel::validEmail(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    return at > 0 && email.indexOf(u'.', at) > at && !email.contains(u' ');
}

void PgContactsModel::reset()
{
    // Raised first, so that a load still waiting for a reply sees a different number and drops its
    // result.
    ++m_generation;
    m_orgId.clear();
    m_userId.clear();
    m_role.clear();
    m_contacts.clear();
    m_depts.clear();
    publishDepts();
    m_all = m_company = 0;
    m_starredCount = 0;
    m_sel.clear();
    m_filter = 0;
    m_dept.clear();
    m_infoOpen = false;
    // Lets a new load start at once instead of waiting for the old one to return.
    m_loading = false;
    emit identityChanged();
    emit contactsChanged();
    emit infoChanged();
    // Runs after the contacts are cleared, so it empties the visible rows and announces the reset
    // filter and selection.
    refilter();
}
