// The Recordings page's lists as its views show them (table, transcripts, meeting assets), the
// table's creator menu and empty states, the navigation and the default open method.
#include "PgRecHub.h"

#include "PgDate.h"
#include "PgRecK.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace {

// Seven days in seconds, the same unit as the sort keys that secs() yields.
constexpr qint64 kWeek = 604800;

// Turns a missing date into 0, which the callers read as "no date": the table then tries the next
// date, and a row left with 0 lands under "Earlier".
qint64 secs(const std::optional<QDateTime> &d)
{
    return d ? d->toSecsSinceEpoch() : 0;
}

bool playable(const PgRecRow &r)
{
    return PgRecK::playState(r.status) == 0;
}

} // namespace

// The pointer leads into m_rows, so it is good only until that list changes. Use it at once and do
// not keep it across a co_await. An unknown id gives nullptr, which callers have to check.
const PgRecRow *PgRecHub::find(const QString &id) const
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const PgRecRow &r) { return r.id == id; });
    return it == m_rows.end() ? nullptr : &*it;
}

// Without a name, a row that is the user's own or carries no creator id reads "Me"; only a foreign
// id without a name reads "Unknown". The table's search and the creator menu both use this text,
// so typing "me" finds those rows too.
QString PgRecHub::creatorLabel(const PgRecRow &row)
{
    if (!row.creatorName.isEmpty())
        return row.creatorName;
    return row.mine || row.creatorId.isEmpty() ? QStringLiteral("Me") : QStringLiteral("Unknown");
}

// Rows without a creator id share the key "@me", so they form one menu entry and can be filtered.
// An empty key would not do, since an empty m_creator means that no creator filter is set.
QString PgRecHub::creatorKey(const PgRecRow &row)
{
    return row.creatorId.isEmpty() ? QStringLiteral("@me") : row.creatorId;
}

// Filters m_rows, sorts what is left by last view or else creation, then splits it into two
// groups. Only the first row of each group carries a label; the others leave it empty.
QList<PgRecHub::TableItem> PgRecHub::tableItems(const QDateTime &now) const
{
    const QString q = m_query.toLower();
    const QHash<QString, QString> viewed = viewedMap();
    QList<TableItem> kept;
    for (const PgRecRow &r : m_rows) {
        if (m_chip == 1 && !r.mine)
            continue;
        if (m_chip == 2 && !isStarred(r.id))
            continue;
        if (!m_creator.isEmpty() && creatorKey(r) != m_creator)
            continue;
        // The line breaks between the fields keep a match inside one field: with topic "Algebra"
        // and creator "Ana", the query "algebraana" finds nothing.
        if (!q.isEmpty() && !(r.topic + u'\n' + creatorLabel(r) + u'\n' + r.meetingNumber).toLower().contains(q))
            continue;
        // A recording that was opened sorts by when it was last viewed; the creation date counts
        // only if there is no readable view mark. An old recording viewed today therefore moves to
        // "Last 7 days".
        qint64 when = secs(PgRecK::isoDate(viewed.value(key(r.id)), 3));
        if (when == 0)
            when = secs(PgRecK::isoDate(r.createdAt, 3));
        kept.append({r, when, QString()});
    }
    // The sort is stable, so rows with equal keys, such as several without a date, keep their
    // order from m_rows in both directions.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const TableItem &a, const TableItem &b) { return m_sortAsc ? a.key < b.key : a.key > b.key; });
    const qint64 t = now.toSecsSinceEpoch();
    QList<TableItem> recent, earlier;
    // A key exactly 604800 seconds old is still recent, one of 604801 is not. A key in the future
    // counts as recent, and the test for 0 sends undated rows to "Earlier".
    for (const TableItem &i : kept)
        (i.key != 0 && t <= i.key + kWeek ? recent : earlier).append(i);
    if (!recent.isEmpty())
        recent.first().label = QStringLiteral("Last 7 days");
    if (!earlier.isEmpty())
        earlier.first().label = QStringLiteral("Earlier");
    // Earlier rows have the smaller keys, so ascending order puts that group first. Joining the
    // groups this way round keeps the whole list in sorted order.
    return m_sortAsc ? earlier + recent : recent + earlier;
}

// Works like tableItems on the rows that hasTranscript accepts, but the search also covers the
// meeting id and uses the stored creator name, not the "Me" or "Unknown" label.
QList<PgRecHub::TableItem> PgRecHub::transcriptItems(const QDateTime &now) const
{
    const QString q = m_query.toLower();
    const QHash<QString, QString> viewed = viewedMap();
    QList<TableItem> kept;
    for (const PgRecRow &r : m_rows) {
        if (!hasTranscript(r))
            continue;
        if (m_chip == 1 && !r.mine)
            continue;
        if (m_chip == 2 && !isStarred(r.id))
            continue;
        if (!m_creator.isEmpty() && r.creatorId != m_creator)
            continue;
        if (!q.isEmpty() &&
            !(r.topic.toLower() + u'\n' + r.creatorName.toLower() + u'\n' + r.meetingNumber + u'\n' + r.meetingId)
                 .contains(q))
            continue;
        qint64 when = secs(PgRecK::isoDate(viewed.value(key(r.id)), 5));
        if (when == 0)
            when = secs(PgRecK::isoDate(r.createdAt, 5));
        kept.append({r, when, QString()});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const TableItem &a, const TableItem &b) { return m_sortAsc ? a.key < b.key : a.key > b.key; });
    const qint64 t = now.toSecsSinceEpoch();
    QString last;
    // The rows stay in one list here, and a label is set wherever the group differs from that of
    // the row before. This relies on the sort above having brought each group's rows together.
    for (TableItem &i : kept) {
        const bool recent = i.key > t || (t - i.key > 0 && t - i.key <= kWeek);
        const QString group = recent ? QStringLiteral("Last 7 days") : QStringLiteral("Earlier");
        if (group != last)
            i.label = group;
        last = group;
    }
    return kept;
}

// Keeps the order of m_rows and does no sorting, so the day headings follow the order in which the
// rows were loaded. The search looks at the topic alone.
QList<PgRecHub::AssetItem> PgRecHub::assetItems(const QDateTime &now) const
{
    const QString q = m_query.toLower();
    const QDateTime local = now.toLocalTime();
    QList<AssetItem> out;
    QString last;
    bool first = true;
    for (const PgRecRow &r : m_rows) {
        if (!q.isEmpty() && !r.topic.toLower().contains(q))
            continue;
        // The switch has an effect only while m_admin is set; for other users the rows pass
        // whatever its value.
        if (m_mineOnly && m_admin && !r.mine)
            continue;
        if (m_assetsTab == 1 && !playable(r))
            continue;
        const auto date = PgRecK::isoDate(r.createdAt, 3);
        // Range 1 allows 7 days and any other value but 0 allows 30 days (2592000 seconds). Rows
        // without a date or dated after now skip the check and stay in the list.
        if (m_range != 0 && date && *date < now) {
            const qint64 limit = m_range == 1 ? kWeek : 2592000;
            if (date->secsTo(now) > limit)
                continue;
        }
        QString label, times;
        if (!date) {
            label = QStringLiteral("Earlier");
        } else {
            // Both days are taken in local time before they are compared, so "Today" changes at
            // the user's midnight and not at midnight UTC.
            const QDate day = date->toLocalTime().date();
            label = day == local.date()               ? QStringLiteral("Today")
                    : day == local.date().addDays(-1) ? QStringLiteral("Yesterday")
                                                      : PgDate::format(*date, QStringLiteral("MMM d, yyyy"));
            times = PgDate::format(*date, QStringLiteral("h:mm a"));
            // Below a minute only the start is shown, as the end would mostly read the same. A
            // length of 5400 adds an end an hour and a half after the start. The upper bound keeps
            // absurd lengths out of the date arithmetic.
            if (r.durationSec >= 60 && r.durationSec < 1e12)
                times += QStringLiteral(" - ") +
                         PgDate::format(date->addSecs(qint64(r.durationSec)), QStringLiteral("h:mm a"));
        }
        // An empty group means that the row belongs under the heading above it.
        out.append({r, first || label != last ? label : QString(), times});
        last = label;
        first = false;
    }
    return out;
}

QVariantList PgRecHub::creatorEntries() const
{
    QVariantList out;
    out.append(QVariantMap{{QStringLiteral("key"), QString()},
                           {QStringLiteral("title"), QStringLiteral("All creators")},
                           {QStringLiteral("checked"), m_creator.isEmpty()},
                           {QStringLiteral("separator"), false}});
    QList<QPair<QString, QString>> seen; // key, label
    // Entries are told apart by key, not by label, so two creators of the same name both appear.
    // The first row found for a key supplies its label.
    for (const PgRecRow &r : m_rows) {
        const QString k = creatorKey(r);
        if (std::none_of(seen.begin(), seen.end(), [&](const auto &p) { return p.first == k; }))
            seen.append({k, creatorLabel(r)});
    }
    if (seen.isEmpty())
        return out;
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto &a, const auto &b) { return a.second.toLower() < b.second.toLower(); });
    // The separator has neither "key" nor "checked", so a view must test "separator" before it
    // reads those.
    out.append(QVariantMap{{QStringLiteral("separator"), true}, {QStringLiteral("title"), QString()}});
    for (const auto &[k, label] : seen)
        out.append(QVariantMap{{QStringLiteral("key"), k},
                               {QStringLiteral("title"), label},
                               {QStringLiteral("checked"), m_creator == k},
                               {QStringLiteral("separator"), false}});
    return out;
}

// If no loaded row belongs to the chosen creator any more, the tip falls back to the general text.
QString PgRecHub::creatorTip() const
{
    if (!m_creator.isEmpty()) {
        for (const PgRecRow &r : m_rows) {
            if (creatorKey(r) == m_creator)
                return QStringLiteral("Showing recordings by ") + creatorLabel(r);
        }
    }
    return QStringLiteral("Filter by creator");
}

// Returns an empty list while the table has rows. The order of the checks decides which reason is
// named: a query goes before the chip, and the chip before the creator. A query with the starred
// chip on gives "No results".
QStringList PgRecHub::tableEmpty() const
{
    if (m_rows.isEmpty())
        return {QStringLiteral("No cloud recordings yet."),
                m_admin ? QStringLiteral("Cloud recordings from your account appear here when they are ready.")
                        : QStringLiteral("Your cloud recordings appear here when they are ready.")};
    // Runs the table's own filter again, so this text cannot disagree with the rows that
    // tableItems yields.
    if (!tableItems(QDateTime::currentDateTimeUtc()).isEmpty())
        return {};
    if (!m_query.isEmpty())
        return {QStringLiteral("No results for \u201C") + m_query + QStringLiteral("\u201D"),
                QStringLiteral("Try a different name or meeting ID.")};
    if (m_chip == 2)
        return {QStringLiteral("No starred recordings"), QStringLiteral("Star a recording to find it here quickly.")};
    if (m_chip == 1)
        return {QStringLiteral("No recordings owned by you"),
                QStringLiteral("Recordings of the meetings you host appear here.")};
    // Only the creator filter can have emptied the table at this point, which is why the advice
    // names it.
    return {QStringLiteral("No recordings match this filter"),
            QStringLiteral("Choose \u201CAll creators\u201D under Creator to see every recording.")};
}

// Doesn't check whether the list is empty; that is left to the caller. The assets tab is not
// counted among the filters here.
QString PgRecHub::assetsEmptyLine() const
{
    return !m_query.isEmpty() || m_range != 0 || m_mineOnly ? QStringLiteral("Nothing matches these filters.")
                                                            : QStringLiteral("Recordings of your meetings show here.");
}

void PgRecHub::setRail(int rail)
{
    if (rail == m_rail)
        return;
    m_rail = rail;
    emit railChanged();
}

// Sets both values before any signal goes out, so a handler of railChanged already reads the new
// nav. Entries 10 and 11 both lead to nav 0 and differ only in rail.
void PgRecHub::pickNav(int id)
{
    const int railWas = m_rail, navWas = m_nav;
    m_rail = id;
    if (id == 10) {
        m_nav = 0;
        // A counter and not a flag: picking Search twice in a row changes the value again, so the
        // field can take the focus each time.
        ++m_focusSearch;
    } else {
        m_nav = id == 11 ? 0 : id;
    }
    if (m_rail != railWas)
        emit railChanged();
    if (m_nav != navWas)
        emit navChanged();
    // Comes last, so the pane has already been switched when the views move the focus.
    if (id == 10) {
        emit focusSearchChanged();
    }
}

void PgRecHub::openTrash()
{
    setNav(2);
}

// The new value must be stored before publish(), because assetItems reads it, and the signal
// follows so that its handlers run after the lists were published. setRange and setMineOnly keep
// the same order.
void PgRecHub::setAssetsTab(int tab)
{
    if (tab == m_assetsTab)
        return;
    m_assetsTab = tab;
    publish();
    emit assetsTabChanged();
}

void PgRecHub::setRange(int range)
{
    if (range == m_range)
        return;
    m_range = range;
    publish();
    emit rangeChanged();
}

void PgRecHub::setMineOnly(bool on)
{
    if (on == m_mineOnly)
        return;
    m_mineOnly = on;
    publish();
    emit mineOnlyChanged();
}

int PgRecHub::openMethod() const
{
    return PgRecK::openMethod(m_settings);
}

bool PgRecHub::playerOn() const
{
    return PgRecK::playerOn(m_settings);
}

QString PgRecHub::openMethodText(int method) const
{
    if (method == PgRecK::openMethod(m_settings))
        return {};
    if (method == 1)
        return QStringLiteral("Recordings will open in your browser.");
    if (method == 2)
        return QStringLiteral("Recordings will open inside Tandro, on the Recordings page.");
    return QStringLiteral("Recordings will open in their own player window.");
}

// The open method has no property of its own. Views notice the change through rev, so the counter
// has to rise before the signal is sent.
void PgRecHub::confirmOpenMethod(int method)
{
    if (method == PgRecK::openMethod(m_settings))
        return;
    PgRecK::setOpenMethod(m_settings, method);
    ++m_rev;
    emitList();
}

// The action numbers are a contract with menuAct, so change both together. An unknown id counts as
// not playable, and "Copy link" and the star entry are still offered.
QVariantList PgRecHub::rowMenu(const QString &id) const
{
    const PgRecRow *r = find(id);
    const bool canPlay = r && playable(*r);
    auto entry = [](const QString &title, int action) {
        return QVariantMap{
            {QStringLiteral("title"), title}, {QStringLiteral("action"), action}, {QStringLiteral("separator"), false}};
    };
    QVariantList out;
    // With the player off, "Open" is offered even for a row that cannot play, as it shows the
    // recording in the page. With the player on, such a row's menu starts at "Copy link".
    if (!PgRecK::playerOn(m_settings)) {
        out.append(entry(QStringLiteral("Open"), 0));
        if (canPlay)
            out.append(entry(QStringLiteral("Play in browser"), 1));
    } else if (canPlay) {
        out.append(entry(QStringLiteral("Play"), 2));
        out.append(entry(QStringLiteral("Open in browser"), 3));
    }
    out.append(entry(QStringLiteral("Copy link"), 4));
    out.append(QVariantMap{{QStringLiteral("title"), QString()}, {QStringLiteral("separator"), true}});
    out.append(isStarred(id) ? entry(QStringLiteral("Unstar"), 5) : entry(QStringLiteral("Star"), 6));
    return out;
}

void PgRecHub::menuAct(const QString &id, int action)
{
    switch (action) {
    case 0:
        setOpenId(id);
        noteViewed(id);
        break;
    case 1:
        noteViewed(id);
        openRecording(id);
        break;
    case 2:
        openRecording(id);
        break;
    case 3:
        noteViewed(id);
        // Goes straight to the browser, because openRecording would prefer the player window, and
        // this entry is offered only while the player is on.
        m_deps.openUrl(link(id));
        break;
    case 4:
        copyLink(id);
        break;
    case 5:
    case 6:
        // Both star entries end here: 6 passes true and 5 passes false.
        setStarred(id, action == 6);
        break;
    default:
        break;
    }
}

QVariantMap PgRecHub::rowInfo(const QString &id) const
{
    const PgRecRow *r = find(id);
    if (!r)
        return {};
    const bool failed = PgRecK::failed(r->status);
    const int s = PgRecK::playState(r->status);
    // Wider than playable(): any play state other than 1 and 2 passes, while playable() accepts 0
    // alone.
    const bool canPlay = !failed && s != 1 && s != 2;
    const QString length = failed ? QString() : PgRecK::duration(r->durationSec);
    const QString recorded = PgRecK::stamp(r->createdAt);
    // The user's own name stands in when the row has no name and is either theirs or without a
    // creator id. For someone else's row without a name the text stays empty.
    const QString creator =
        !r->creatorName.isEmpty() || (!r->mine && !r->creatorId.isEmpty()) ? r->creatorName : meName();
    const auto deletes = PgRecK::isoDate(r->deleteAt, 5);
    // The dot appears only between two texts. With just a date or just a length that one stands
    // alone, and with neither the subtitle is empty.
    QString subtitle = recorded;
    if (!recorded.isEmpty() && !length.isEmpty())
        subtitle += QStringLiteral(" \u00B7 ") + length;
    else if (recorded.isEmpty())
        subtitle = length;
    // "stateText" has a meaning only when "playable" is false, since its last case also catches
    // playable rows. In "retention" the kept mark wins over a deletion date, and the text is empty
    // when there is neither.
    return {{QStringLiteral("id"), r->id},
            {QStringLiteral("title"), r->topic.isEmpty() ? QStringLiteral("Class recording") : r->topic},
            {QStringLiteral("topic"), r->topic},
            {QStringLiteral("mine"), r->mine},
            {QStringLiteral("failed"), failed},
            {QStringLiteral("playable"), canPlay},
            {QStringLiteral("stateText"), failed   ? QStringLiteral("This recording could not be finished")
                                          : s == 1 ? QStringLiteral("Processing")
                                                   : QStringLiteral("Video deleted")},
            {QStringLiteral("playLabel"),
             PgRecK::playerOn(m_settings) ? QStringLiteral("Play") : QStringLiteral("Play (opens in your browser)")},
            {QStringLiteral("creator"), creator},
            {QStringLiteral("creatorId"), r->creatorId},
            {QStringLiteral("recorded"), recorded},
            {QStringLiteral("length"), length},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("clock"), canPlay && r->durationSec > 0 ? PgRecK::clock(r->durationSec) : QString()},
            {QStringLiteral("meetingNumber"), r->meetingNumber},
            {QStringLiteral("size"), PgRecK::size(r->sizeBytes)},
            {QStringLiteral("retention"),
             r->retained ? QStringLiteral("Kept")
             : deletes   ? QStringLiteral("Deletes on ") + PgDate::format(*deletes, QStringLiteral("MMM d, yyyy"))
                         : QString()},
            {QStringLiteral("trSubtitle"), recorded.isEmpty() || r->creatorName.isEmpty()
                                               ? recorded + r->creatorName
                                               : recorded + QStringLiteral(" \u00B7 ") + r->creatorName}};
}
