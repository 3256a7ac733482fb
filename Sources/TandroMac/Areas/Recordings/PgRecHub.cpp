/*
 * Keeps the recordings page's state and turns it into the row models the views show. load()
 * fetches the user's own, shared and, for admins, academy lists, merges them by id into m_rows and
 * calls publish(), which rebuilds the models from the rows, the trash, the filters and the stored
 * stars and views. Filter setters and star or view changes also end in publish(). Network work
 * runs in coroutines that check after a wait whether the hub still exists or a newer run has
 * replaced them. Opening a recording leads to the player, a web page or the page's own open row,
 * depending on the settings.
 */
#include "PgRecHub.h"

#include "RecordingSettings.h"
#include "AppState.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgOpen.h"
#include "PgRecK.h"
#include "PgRecPlayer.h"
#include "PgShot.h"
#include "PgWeb.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "Workspace.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// Caps one fetched list, not the merged result. The log line in loadList() spells the number out,
// so change both together.
constexpr int kMaxAcademyRows = 1000;
// Counts the stored views of all accounts together, since they share one settings value.
constexpr int kMaxViewed = 600;
constexpr int kToastMs = 2000;

// Null until setVisits() is called, and noteViewed() skips it then. Nothing here deletes it, so
// whoever sets it must keep it alive or set null again.
PgRecVisits *g_visits = nullptr;

void order(QList<PgRecRow> &rows)
{
    // Creation times are compared as text, which gives newest first only while the stamps share
    // one sortable format. The stable sort keeps the merged order for equal stamps.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PgRecRow &a, const PgRecRow &b) { return a.createdAt > b.createdAt; });
}

// The own rows completed and extended by another list's rows, matched by id.
QList<PgRecRow> merge(QList<PgRecRow> own, const QList<PgRecRow> &more, const QString &meName)
{
    // Maps id to position. Positions stay valid because rows are only appended, and appended rows
    // are indexed too, so a duplicate id within the second list fills the first copy instead of
    // adding another.
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < own.size(); ++i)
        index.insert(own[i].id, i);
    for (PgRecRow r : more) {
        if (const auto at = index.find(r.id); at != index.end()) {
            PgRecRow &o = own[*at];
            // The first list wins: a value is taken over only where the own row has none. Flags
            // differ, as the larger value is kept whichever side it came from.
            auto fill = [](QString &mine, const QString &theirs) {
                if (mine.isEmpty() && !theirs.isEmpty())
                    mine = theirs;
            };
            fill(o.meetingNumber, r.meetingNumber);
            fill(o.meetingId, r.meetingId);
            fill(o.creatorName, r.creatorName);
            fill(o.pageUrl, r.pageUrl);
            if (o.sizeBytes <= 0 && r.sizeBytes > 0)
                o.sizeBytes = r.sizeBytes;
            if (o.durationSec <= 0 && r.durationSec > 0)
                o.durationSec = r.durationSec;
            o.flags = std::max(o.flags, r.flags);
            continue;
        }
        if (r.mine && r.creatorName.isEmpty())
            r.creatorName = meName;
        // Only newly added rows get a made-up title, such as "Ann's meeting" for creator Ann. A
        // matched row keeps its own topic, even an empty one, and publish() supplies the display
        // text.
        if (r.topic.isEmpty())
            r.topic =
                r.creatorName.isEmpty() ? QStringLiteral("Recording") : r.creatorName + QStringLiteral("'s meeting");
        index.insert(r.id, own.size());
        own.append(r);
    }
    return own;
}

} // namespace

namespace {

class AppDeps final : public PgRecHub::Deps
{
public:
    // Reached when asked, not held: the player's registry is made with this hub, and tests
    // install their own backends.
    AppDeps(PgRecPlayer &(*player)(), PgRecDesk desk)
        : m_player(player)
        , m_desk(desk)
    {
    }
    void openPlayer(const PgRecRow &row) override { m_player().open(row); }
    void openUrl(const QString &url) override { PgOpen::url(m_desk.workspace(), url); }
    void copy(const QString &text) override { m_desk.pasteboard().setText(text); }

private:
    PgRecPlayer &(*m_player)();
    PgRecDesk m_desk;
};

} // namespace

PgRecHub::PgRecHub(Deps &deps, const AppState &app, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_app(app)
    , m_settings(settings)
    , m_shown(new ShRowModel<ShownRow>(this))
    , m_trashList(new ShRowModel<TrashRow>(this))
    , m_assets(new ShRowModel<AssetRow>(this))
    , m_trList(new ShRowModel<TranscriptRow>(this))
{
}

void PgRecHub::setVisits(PgRecVisits *visits)
{
    g_visits = visits;
}

PgRecHub &PgRecHub::shared()
{
    static AppDeps deps(&PgRecPlayer::shared, {&Workspace::shared, &Pasteboard::shared});
    // Allocated once and never deleted here, so references handed out by shared() and create()
    // stay valid until the process ends.
    static PgRecHub *hub = new PgRecHub(deps, AppState::shared(), SettingsStore::shared(), nullptr);
    return *hub;
}

PgRecHub *PgRecHub::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take ownership of the returned object and delete the hub
    // that C++ code still uses.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

QString PgRecHub::userId() const
{
    // The signed-in account comes first; the id from the last /auth/me reply serves only while the
    // app state has none. This id is part of the keys for stars and views, so a different result
    // here hides the stored ones.
    const auto &user = m_app.user();
    return user && !user->id.isEmpty() ? user->id : m_meId;
}

QString PgRecHub::meName() const
{
    const auto &user = m_app.user();
    if (user && !user->name.isEmpty())
        return user->name;
    if (user && !user->email.isEmpty())
        return user->email;
    return m_meName;
}

void PgRecHub::setChip(int chip)
{
    // An unchanged value returns early and saves a full rebuild. As in the other filter setters,
    // publish() runs before the signal, so its handlers read models that are already up to date.
    if (chip == m_chip)
        return;
    m_chip = chip;
    publish();
    emit chipChanged();
}

void PgRecHub::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    publish();
    emit queryChanged();
}

void PgRecHub::setCreator(const QString &creator)
{
    if (creator == m_creator)
        return;
    m_creator = creator;
    publish();
    emit creatorChanged();
}

void PgRecHub::setSortAsc(bool asc)
{
    if (asc == m_sortAsc)
        return;
    m_sortAsc = asc;
    publish();
    emit sortAscChanged();
}

void PgRecHub::setNav(int nav)
{
    const bool moved = nav != m_nav;
    m_nav = nav;
    if (nav == 2) {
        // The trash is fetched again even when this section is already open. The flag must drop
        // before loadTrash(), because in screenshot mode that call sets it to true at once and the
        // reverse order would leave it false.
        setTrashLoaded(false);
        loadTrash();
    }
    if (moved)
        emit navChanged();
}

void PgRecHub::setTrashLoaded(bool on)
{
    if (on == m_trashLoaded)
        return;
    m_trashLoaded = on;
    emit trashLoadedChanged();
}

void PgRecHub::emitList()
{
    emit listChanged();
}

QStringList PgRecHub::creators() const
{
    QStringList out;
    // Names come from all loaded rows, not the visible ones, so the choices do not shrink with the
    // filters. Duplicates are matched case-sensitively, while the sort ignores case.
    for (const PgRecRow &r : m_rows) {
        if (!r.creatorName.isEmpty() && !out.contains(r.creatorName))
            out.append(r.creatorName);
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

QList<PgRecRow> PgRecHub::visibleRows() const
{
    QList<PgRecRow> out;
    for (const TableItem &t : tableItems(QDateTime::currentDateTimeUtc()))
        out.append(t.row);
    return out;
}

void PgRecHub::publish()
{
    // One time for the whole pass keeps the relative ages in all the lists consistent, and the
    // stored views are parsed once here instead of once per row.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QHash<QString, QString> viewedAll = viewedMap();
    QList<ShownRow> rows;
    for (const TableItem &t : tableItems(now)) {
        const QString viewed = viewedAll.value(key(t.row.id));
        // The relative time counts from the last viewing, or from creation when the recording was
        // not opened. The tooltip below tells the two cases apart.
        const QString ref = viewed.isEmpty() ? t.row.createdAt : viewed;
        const QString shown = PgRecK::stamp(ref);
        ShownRow row;
        row.rec = t.row;
        row.starred = isStarred(t.row.id);
        row.label = t.label;
        row.title = t.row.topic.isEmpty() ? QStringLiteral("Untitled recording") : t.row.topic;
        row.creatorShown = !t.row.creatorName.isEmpty() ? t.row.creatorName
                           : !meName().isEmpty()        ? meName()
                                                        : QStringLiteral("Me");
        row.agoText = PgRecK::ago(ref, now);
        row.viewedTip = shown.isEmpty()     ? QString()
                        : !viewed.isEmpty() ? QStringLiteral("Last viewed ") + shown
                                            : QStringLiteral("You have not opened it yet \u00B7 Created ") + shown;
        row.hoverDate = PgRecK::stamp(t.row.createdAt);
        row.clockText = t.row.durationSec > 0 ? PgRecK::clock(t.row.durationSec) : QString();
        rows.append(std::move(row));
    }
    m_shown->setRows(std::move(rows));
    QList<AssetRow> assets;
    for (const AssetItem &a : assetItems(now)) {
        const QString host = creatorLabel(a.row);
        QString badge;
        // Takes at most two letters of the first word: "Maria Lopez" gives "MA", "J Smith" gives
        // "J".
        for (const QChar c : host) {
            if (c == u' ' || badge.size() >= 2)
                break;
            badge += c.toUpper();
        }
        assets.append({a.row.id, a.row.topic.isEmpty() ? QStringLiteral("Recording") : a.row.topic, a.group, a.times,
                       host, badge, PgRecK::playState(a.row.status),
                       a.row.durationSec > 0 ? PgRecK::length2(a.row.durationSec) : QString(), a.row.mine});
    }
    m_assets->setRows(std::move(assets));
    QList<TranscriptRow> trs;
    for (const TableItem &t : transcriptItems(now)) {
        const QString viewed = viewedAll.value(key(t.row.id));
        trs.append({t.row.id, t.row.topic.isEmpty() ? QStringLiteral("Class recording") : t.row.topic, t.label,
                    !t.row.creatorName.isEmpty() ? t.row.creatorName
                    : t.row.mine                 ? QStringLiteral("Me")
                                                 : QStringLiteral("Unknown"),
                    PgRecK::ago(viewed.isEmpty() ? t.row.createdAt : viewed, now),
                    !viewed.isEmpty() ? QStringLiteral("You last opened it ") + PgRecK::stamp(viewed)
                                      : QStringLiteral("Not opened yet - created ") + PgRecK::stamp(t.row.createdAt),
                    t.row.mine, t.row.creatorName});
    }
    m_trList->setRows(std::move(trs));
    QList<TrashRow> trash;
    // Ten characters are needed to cut out the day part of the creation stamp; a shorter stamp
    // shows no date at all.
    for (const PgRecTrashItem &t : m_trash)
        trash.append({t.id, t.topic.isEmpty() ? QStringLiteral("Recording") : t.topic,
                      t.createdAt.size() > 9 ? QStringLiteral("Recorded ") + t.createdAt.left(10) : QString()});
    m_trashList->setRows(std::move(trash));
    emitList();
    // The open rows' rowInfo follows the rebuilt rows.
    emit openIdChanged();
    emit trOpenChanged();
}

void PgRecHub::setOpenId(const QString &id)
{
    if (id == m_openId)
        return;
    m_openId = id;
    emit openIdChanged();
}

// Three ways to open, tried in order: the web page when the open method is 1, the player when it
// is on, else the row inside this page. An id missing from the list counts as not blocked. The
// last way also accepts a blocked recording unless kind is 1, since nothing before it returns for
// that case.
void PgRecHub::activate(const QString &id, int kind)
{
    const PgRecRow *found = find(id);
    if (id.isEmpty())
        return;
    const int state = found ? PgRecK::playState(found->status) : 0;
    const bool blocked = state == 1 || state == 2;
    // A meeting-assets card opens nothing while the video is not there.
    if (kind == 1 && blocked)
        return;
    if (PgRecK::openMethod(m_settings) == 1) {
        if (kind == 0 && blocked)
            return;
        noteViewed(id);
        m_deps.openUrl(link(id));
        return;
    }
    if (PgRecK::playerOn(m_settings)) {
        if (blocked)
            return;
        openRecording(id);
        return;
    }
    setOpenId(id);
    noteViewed(id);
}

void PgRecHub::appear()
{
    // The page's views follow at once: a recording left open inside the page closes.
    setOpenId(QString());
    // Screenshot mode shows its sample recordings and asks the service nothing.
    if (PgShot::on()) {
        m_rows.clear();
        for (const QJsonObject &o : PgShot::recordings()) {
            PgRecRow r;
            r.id = o.value(QStringLiteral("id")).toString();
            r.topic = o.value(QStringLiteral("topic")).toString();
            r.status = o.value(QStringLiteral("status")).toString();
            r.createdAt = o.value(QStringLiteral("createdAt")).toString();
            r.meetingId = o.value(QStringLiteral("meetingId")).toString();
            r.meetingNumber = o.value(QStringLiteral("meetingNumber")).toString();
            r.creatorId = o.value(QStringLiteral("creatorId")).toString();
            r.creatorName = o.value(QStringLiteral("creatorName")).toString();
            r.durationSec = o.value(QStringLiteral("duration")).toDouble();
            r.sizeBytes = o.value(QStringLiteral("size")).toDouble();
            r.mine = o.value(QStringLiteral("mine")).toBool();
            m_rows.append(r);
        }
        m_error.clear();
        m_loaded = true;
        publish();
        emit loadStateChanged();
        emit creatorChanged(); // its tip names a row's creator
        return;
    }
    refresh();
}

void PgRecHub::setTab(int tab)
{
    // The transcripts tab can be chosen only while hasTranscripts() holds; an out-of-range or
    // refused index leaves the current tab as it is.
    if (tab < 0 || tab > 2 || (tab == 1 && !hasTranscripts()))
        return;
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void PgRecHub::refresh()
{
    if (m_tab == 2) {
        // The local pane reads its folder again on every change of the counter.
        ++m_rev;
        emitList();
        return;
    }
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures live in the temporary lambda, which is gone after the first suspension. The
    // QPointer covers a hub deleted in the meantime. The returned task is dropped on purpose, as
    // it runs on without it.
    [](QPointer<PgRecHub> self) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    }(this);
}

QCoro::Task<void> PgRecHub::ensureMe()
{
    // Another account signed in since: its academy and role are asked for again.
    const QString asked = m_app.user() ? m_app.user()->id : QString();
    // The request is skipped only if an academy and a user id are known and the account is the one
    // last asked for. A user without an active academy is therefore asked for on every load.
    if (!m_orgId.isEmpty() && !userId().isEmpty() && asked == m_meFor)
        co_return;
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
    if (!env.ok)
        co_return;
    const QJsonObject o = PgRecK::jsonObject(env.body).value_or(QJsonObject());
    // Stores the account as it was before the wait. If another one signed in meanwhile, the next
    // call sees the difference and asks again. A failed request returns above and leaves the old
    // values in place.
    m_meFor = asked;
    m_meId = o.value(QStringLiteral("id")).toString();
    m_meName = o.value(QStringLiteral("name")).toString();
    if (m_meName.isEmpty())
        m_meName = o.value(QStringLiteral("email")).toString();
    const QJsonObject org = o.value(QStringLiteral("activeOrg")).toObject();
    m_orgId = org.value(QStringLiteral("id")).toString();
    m_role = org.value(QStringLiteral("role")).toString();
}

// Returns nullopt as soon as one page fails or has the wrong shape, so a caller does not mistake a
// partial list for a full one. With paging, the path must already hold a query, because the page
// is added with "&". It is taken by value since it is used again after waits, and no member is
// touched after the first one.
QCoro::Task<std::optional<QList<PgRecRow>>> PgRecHub::loadList(QString path, bool paged)
{
    const QString u = userId();
    QList<PgRecRow> rows;
    double total = -1;
    for (int page = 1;; ++page) {
        const QString at = paged ? path + QStringLiteral("&page=%1&limit=100").arg(page) : path;
        const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), at);
        if (!env.ok) {
            TdxLog::line(
                QStringLiteral("recordings: account list failed (HTTP %1, page %2)").arg(env.status).arg(page));
            co_return std::nullopt;
        }
        QJsonArray items;
        if (paged) {
            const auto o = PgRecK::jsonObject(env.body);
            if (!o || !o->value(QStringLiteral("items")).isArray())
                co_return std::nullopt;
            if (o->value(QStringLiteral("total")).isDouble())
                total = o->value(QStringLiteral("total")).toDouble();
            items = o->value(QStringLiteral("items")).toArray();
        } else {
            const auto a = PgRecK::jsonArray(env.body);
            if (!a)
                co_return std::nullopt;
            items = *a;
        }
        for (const QJsonValue &v : items) {
            if (rows.size() >= kMaxAcademyRows)
                break;
            const PgRecRow r = PgRecRow::fromAcademy(v, u);
            if (!r.id.isEmpty())
                rows.append(r);
        }
        // A full page suggests more, unless the total says otherwise. With a total of 250, pages 1
        // and 2 continue (250 > 100, 250 > 200) and page 3 ends with 50 items. With 200, page 2 is
        // full but 200 > 200 is false, which saves an empty request. Raw items are counted, so
        // entries skipped for a missing id do not end the paging early.
        const bool more = items.size() >= 100 && (total < 0 || total > page * 100.0) && rows.size() < kMaxAcademyRows;
        if (!paged || !more)
            break;
    }
    if (rows.size() >= kMaxAcademyRows)
        TdxLog::line(QStringLiteral("recordings: account list capped at 1000 rows"));
    co_return rows;
}

QCoro::Task<void> PgRecHub::load()
{
    // Each run takes a number, and after its waits it gives up if a newer one has started. A slow
    // early reply therefore cannot overwrite the rows of a later load.
    const int run = ++m_loadSeq;
    ++m_busy;
    QPointer<PgRecHub> self(this);
    // Lowers the busy count on every way out, including the early returns, and does nothing if the
    // hub is gone. It is a count, not a flag, because loads and trash actions can overlap.
    struct Done
    {
        QPointer<PgRecHub> hub;
        ~Done()
        {
            if (hub)
                --hub->m_busy;
        }
    } done{self};
    co_await ensureMe();
    if (!self || run != m_loadSeq)
        co_return;
    m_admin = PgApi::isAdminRole(m_role.toUpper()) && !m_orgId.isEmpty();
    // Taken before the waits below, so the rows of this run are all built for the same user.
    const QString u = userId(), n = meName();
    const PgEnv mine = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/recordings/mine"));
    if (!self || run != m_loadSeq)
        co_return;
    const auto ownList = mine.ok ? PgRecK::jsonArray(mine.body) : std::nullopt;
    QList<PgRecRow> own;
    for (const QJsonValue &v : ownList.value_or(QJsonArray())) {
        const PgRecRow r = PgRecRow::fromOwn(v, u, n);
        if (!r.id.isEmpty())
            own.append(r);
    }
    // Recordings that others shared with this user, by name or with the whole academy.
    const auto shared = co_await loadList(QStringLiteral("/recordings/shared"), false);
    if (!self || run != m_loadSeq)
        co_return;
    std::optional<QList<PgRecRow>> academy;
    if (m_admin) {
        academy = co_await loadList(QStringLiteral("/orgs/%1/recording-management?view=recordings")
                                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_orgId))),
                                    true);
        if (!self || run != m_loadSeq)
            co_return;
    }
    // One of the own or academy lists is enough to replace the rows; a failed shared list only
    // leaves out its entries. If both are missing, the old rows stay and the error is set. Own
    // rows go in first, so their values take precedence, and sorting waits until both merges are
    // done.
    if (academy || ownList) {
        QList<PgRecRow> rows = merge(own, academy.value_or(QList<PgRecRow>()), n);
        rows = merge(rows, shared.value_or(QList<PgRecRow>()), n);
        order(rows);
        m_rows = rows;
        m_error.clear();
    } else {
        m_error = PgApi::errorMessage(QString::fromUtf8(mine.body), kLoadFailed);
    }
    m_loaded = true;
    // Closes the open row when its recording is no longer listed. The member is cleared directly
    // because publish() emits openIdChanged anyway.
    if (!m_openId.isEmpty() &&
        std::none_of(m_rows.begin(), m_rows.end(), [&](const PgRecRow &r) { return r.id == m_openId; }))
        m_openId.clear();
    // Falling back may change m_tab, so the old value is kept and tabChanged is sent only after
    // publish(), when the models for the new tab are ready.
    const int tabWas = m_tab;
    fallBackFromTranscripts();
    publish();
    emit loadStateChanged();
    emit creatorChanged(); // its tip names a row's creator
    if (m_tab != tabWas)
        emit tabChanged();
    probeTranscripts();
}

QString PgRecHub::key(const QString &id) const
{
    // Joins user and recording, as in "u1:r7", so accounts on the same Mac do not see each other's
    // stars and views.
    return PgRecK::clean(userId()) + u':' + PgRecK::clean(id);
}

void PgRecHub::openRecording(const QString &id)
{
    if (id.isEmpty())
        return;
    if (find(id)) {
        openRow(id);
        return;
    }
    // Opened from search, history or a card before the list named it: the player's title is
    // the recording's name, so the list comes first.
    [](QPointer<PgRecHub> self, QString id) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // The load may fail or be overtaken by a newer one, and openRow() runs either way, since
        // it can build a minimal row for an id that is still unknown.
        co_await self->load();
        if (self)
            self->openRow(id);
    }(this, id);
}

void PgRecHub::openRow(const QString &id)
{
    PgRecRow row;
    // The row is copied, so what the player receives does not point into m_rows, which the next
    // load replaces.
    if (const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const PgRecRow &r) { return r.id == id; });
        it != m_rows.end()) {
        row = *it;
    } else {
        row.id = id;
        row.topic = QStringLiteral("Recording");
        row.mine = true;
    }
    // With the player on, the hub records no view itself; only the web path below calls
    // noteViewed().
    if (PgRecK::playerOn(m_settings)) {
        m_deps.openPlayer(row);
        return;
    }
    noteViewed(id);
    m_deps.openUrl(link(id));
}

QString PgRecHub::link(const QString &id) const
{
    for (const PgRecRow &r : m_rows) {
        // A row's own page is used only if it is https and does not contain the API's host name.
        // Everything else goes to the clips page, with the id percent-encoded so that "a/b"
        // becomes "a%2Fb" and stays one path segment.
        if (r.id == id && r.pageUrl.startsWith(QStringLiteral("https://")) &&
            !r.pageUrl.contains(QUrl(PgApi::hostRoot()).host()))
            return r.pageUrl;
    }
    return PgWeb::page(QStringLiteral("/clips/") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

void PgRecHub::copyLink(const QString &id)
{
    if (id.isEmpty())
        return;
    m_deps.copy(link(id));
    showToast(QStringLiteral("Link copied"));
}

void PgRecHub::showToast(const QString &text)
{
    // The number ties the timer to its own toast. If a second toast appears after 1500 ms, the
    // first timer fires at 2000 ms, finds a newer number and leaves it, so the second is cleared
    // at 3500 ms.
    const int seq = ++m_toastSeq;
    m_toast = text;
    emit toastChanged();
    QTimer::singleShot(kToastMs, this, [this, seq] {
        if (seq != m_toastSeq)
            return;
        m_toast.clear();
        emit toastChanged();
    });
}

bool PgRecHub::isStarred(const QString &id) const
{
    if (id.isEmpty())
        return false;
    const QString stored = RecordingsPageSettings::read(m_settings).starred;
    // Splitting first compares whole keys; a plain substring search would also match "u1:r7"
    // inside "u1:r70".
    return stored.split(u';', Qt::SkipEmptyParts).contains(key(id));
}

void PgRecHub::setStarred(const QString &id, bool starred)
{
    if (id.isEmpty())
        return;
    QStringList keys =
        RecordingsPageSettings::read(m_settings).starred.split(u';', Qt::SkipEmptyParts);
    // Removing before adding keeps a key from being stored twice, and sorting makes the stored
    // text independent of the order of clicks. Keys of other accounts are written back unchanged.
    keys.removeAll(key(id));
    if (starred)
        keys.append(key(id));
    keys.removeDuplicates();
    keys.sort();
    m_settings.setValue(RecordingsPageSettings::kStarred, keys.join(u';'));
    ++m_rev;
    publish();
}

QHash<QString, QString> PgRecHub::viewedMap() const
{
    QHash<QString, QString> out;
    const QString stored = RecordingsPageSettings::read(m_settings).viewed;
    for (const QString &piece : stored.split(u';', Qt::SkipEmptyParts)) {
        // Pieces look like "u1:r7=stamp" and are cut at the first "=". One without a key or a
        // value is skipped, so a damaged entry does not spoil the rest.
        const qsizetype eq = piece.indexOf(u'=');
        if (eq <= 0 || eq == piece.size() - 1)
            continue;
        out.insert(piece.left(eq), piece.mid(eq + 1));
    }
    return out;
}

QString PgRecHub::lastViewed(const QString &id) const
{
    return id.isEmpty() ? QString() : viewedMap().value(key(id));
}

void PgRecHub::noteViewed(const QString &id)
{
    if (id.isEmpty())
        return;
    if (g_visits) {
        const PgRecRow *row = find(id);
        g_visits->noteRecording(id, row ? row->topic : QString());
    }
    QHash<QString, QString> map = viewedMap();
    map.insert(key(id), PgRecK::isoNowUtc());
    QList<QPair<QString, QString>> entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.append({it.key(), it.value()});
    // Past the cap, entries are sorted by stamp and the oldest dropped: with 601 stored, one goes.
    // Comparing stamps as text works because isoNowUtc() wrote them all in one format. Below the
    // cap they are sorted by key, since a QHash has no stable order and the stored text would
    // otherwise vary.
    if (entries.size() > kMaxViewed) {
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        entries.resize(kMaxViewed);
    } else {
        std::sort(entries.begin(), entries.end());
    }
    QStringList pieces;
    for (const auto &[k, v] : entries)
        pieces.append(k + u'=' + v);
    m_settings.setValue(RecordingsPageSettings::kViewed, pieces.join(u';'));
    ++m_rev;
    publish();
}

void PgRecHub::loadTrash()
{
    if (PgShot::on()) {
        m_trash.clear();
        publish();
        setTrashLoaded(true);
        return;
    }
    // Only one trash request runs at a time. However many calls arrive meanwhile, they fold into a
    // single repeat.
    if (m_trashBusy) {
        m_trashAgain = true;
        return;
    }
    m_trashBusy = true;
    runTrash();
}

QCoro::Task<void> PgRecHub::runTrash()
{
    QPointer<PgRecHub> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/recordings/trash"));
    if (!self)
        co_return;
    // This reply may be older than the change that caused the second call, so it is thrown away
    // and the list asked for again. m_trashBusy stays true across the repeat, which keeps further
    // calls folding into it.
    if (m_trashAgain) {
        m_trashAgain = false;
        runTrash();
        co_return;
    }
    QJsonArray list = PgRecK::jsonArray(env.body).value_or(QJsonArray());
    // The list may be the body itself or sit inside an object. In an object, the first member in
    // key order that is an array is taken, whatever its name, so a second array with an earlier
    // key would change the result.
    if (const auto o = PgRecK::jsonObject(env.body)) {
        QStringList keys = o->keys();
        keys.sort();
        for (const QString &k : keys) {
            if (o->value(k).isArray()) {
                list = o->value(k).toArray();
                break;
            }
        }
    }
    m_trash.clear();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        PgRecTrashItem t{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("topic")).toString(),
                         o.value(QStringLiteral("createdAt")).toString()};
        if (v.isObject() && !t.id.isEmpty())
            m_trash.append(t);
    }
    m_trashBusy = false;
    publish();
    setTrashLoaded(true);
}

void PgRecHub::trashAct(const QString &id, int kind)
{
    runTrashAct(id, kind);
}

// Kind 0 restores, kind 1 deletes for good and any other value sends the plain DELETE. The id is
// taken by value so that it lives in the coroutine's frame across the waits.
QCoro::Task<void> PgRecHub::runTrashAct(QString id, int kind)
{
    QPointer<PgRecHub> self(this);
    ++m_busy;
    const QString path = QStringLiteral("/recordings/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    PgEnv env;
    if (kind == 0)
        env =
            co_await PgApi::send(QStringLiteral("POST"), path + QStringLiteral("/recover"), QJsonValue(QJsonObject()));
    else if (kind == 1)
        env = co_await PgApi::send(QStringLiteral("DELETE"), path + QStringLiteral("/permanent"));
    else
        env = co_await PgApi::send(QStringLiteral("DELETE"), path);
    if (!self)
        co_return;
    TdxLog::line(QStringLiteral("rechub: trash action %1 (HTTP %2)").arg(kind).arg(env.status));
    // Both lists are fetched again whatever the status was, so the page shows the service's state
    // instead of a local guess. Outside the trash section the flag simply stays false, and
    // setNav() loads the list on the next visit.
    setTrashLoaded(false);
    if (m_nav == 2)
        loadTrash();
    // load() adds its own busy count on top of this one, so the hub stays busy without a gap from
    // the action until the reload ends.
    co_await load();
    if (self)
        --m_busy;
}
