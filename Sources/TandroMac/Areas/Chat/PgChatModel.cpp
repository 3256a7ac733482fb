/*
 * Holds the chat page's state: who is signed in, the list of conversations, the open one, and what
 * has been read. loadContext() learns the account and then runs loadList(), which gathers the
 * conversations and hands them to renderList() to build the sidebar from filter, stars, settings
 * and unread counts. Requests are coroutines on this one object, so after each wait they check
 * that the model still exists and that a generation counter has not moved before touching members.
 * Read state has two sources, the server's counts and marks saved in the settings; unreadOf()
 * chooses between them.
 */
#include "PgChatModel.h"
#include "ChatSettings.h"
#include "PgChatShared.h"

#include "AppState.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgChatK.h"
#include "PgChatKeys.h"
#include "PgChatListFocus.h"
#include "PgDate.h"
#include "PgJ.h"
#include "PgShot.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "Workspace.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

using PgChatShared::ticksOf;

bool badgeOn(const SettingsStore &settings, int kind)
{
    const ChatSettings chat = ChatSettings::read(settings);
    return kind == 0 ? chat.badgeChats : kind == 1 ? chat.badgeChannels : chat.badgeMeetingChats;
}

// Gives each section number from 0 to 4 exactly once, whatever the setting holds. Pieces that are
// not numbers, out of range or repeated are dropped and the absent ones follow in rising order:
// "3, 1,9,1" gives 3, 1, 0, 2, 4. renderList() relies on this, since it sorts sections by their
// index here.
QList<int> sectionOrder(const SettingsStore &settings)
{
    QList<int> order;
    for (const QString &piece : ChatSettings::read(settings).sectionOrder.split(u',')) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n >= 0 && n <= 4 && !order.contains(n))
            order << n;
    }
    for (int n = 0; n <= 4; ++n)
        if (!order.contains(n))
            order << n;
    return order;
}

// Newest first. The times are compared as text, so the order holds for timestamps written in one
// sortable format; an empty time sorts last, and equal ones keep the order they came in.
QList<PgChatItem> stableByLastAt(QList<PgChatItem> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const PgChatItem &a, const PgChatItem &b) { return a.lastAt > b.lastAt; });
    return items;
}

} // namespace

PgChatModel::PgChatModel(const AppState &app, SettingsStore &settings, Pasteboard &pasteboard,
                         Workspace &(*workspace)(), QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_pasteboard(pasteboard)
    , m_workspace(workspace)
    , m_keys(new PgChatKeys(*this, this))
    , m_listFocus(new PgChatListFocus(*this, this))
    , m_messageSize(messageTextSize())
{
    m_resRecordings = new ShRowModel<PgChatResource>(this);
    m_resLinks = new ShRowModel<PgChatResource>(this);
    connect(&m_settings, &SettingsStore::changed, this, [this] {
        const qreal size = messageTextSize();
        if (size != m_messageSize) {
            m_messageSize = size;
            emit textSizeChanged();
        }
        // The sidebar follows its settings (grouping, badges) while it shows.
        if (m_visible)
            renderList();
    });
}

void PgChatModel::collapseAll()
{
    for (int n = 0; n <= 4; ++n)
        m_collapsed << n;
    // Empty sections are open only while listed in m_openEmpty, so they are closed by clearing it,
    // apart from m_collapsed.
    m_openEmpty.clear();
    renderList();
}

// Opens the sections that have rows; empty ones keep their state. When the settings allow one open
// section, renderList() collapses all but the first that has rows again.
void PgChatModel::expandAll()
{
    m_collapsed.clear();
    renderList();
}

void PgChatModel::openSettings()
{
    if (m_host)
        m_host->openSettings();
}

PgChatModel &PgChatModel::shared()
{
    // Made at the first call and never deleted, so it lives until the process ends.
    static auto *model =
        new PgChatModel(AppState::shared(), SettingsStore::shared(), Pasteboard::shared(), &Workspace::shared, nullptr);
    return *model;
}

PgChatModel *PgChatModel::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take ownership of the shared object and delete it while
    // C++ code still uses it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

QCoro::Task<> PgChatModel::loadContext()
{
    // Raised before the token check, so even a call that stops for lack of a token makes an
    // earlier load still waiting drop its answer.
    const quint32 gen = ++m_ctxGen;
    if (m_app.token().value_or(QString()).isEmpty())
        co_return;
    QPointer<PgChatModel> self(this);
    const PgEnv me = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
    // The pointer is tested first, because m_ctxGen is itself a member and must not be read once
    // the model is gone.
    if (!self || gen != m_ctxGen)
        co_return;
    if (me.ok) {
        const PgApi::Me who = PgApi::meOf(me.object());
        // Another academy's conversation must not stay open under the new account. A failed
        // request skips this whole block and keeps the identity known so far.
        if (who.orgId != m_orgId && !m_selId.isEmpty())
            showEmpty();
        m_orgId = who.orgId;
        m_role = who.role;
        m_meId = who.id;
        m_meName = who.name;
    }
    const PgEnv plat = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/platform/me"));
    if (!self || gen != m_ctxGen)
        co_return;
    m_platform = plat.ok && PgJ::boolean(plat.object(), QStringLiteral("platformAdmin"), false);
    m_contextOk = true;
    m_showNew = !m_orgId.isEmpty();
    emit contextChanged();
    co_await loadList();
}

// Takes the read state out of one list item. Without an unreadCount the field keeps its default,
// which loadList() tells apart from a real count by testing for 0 or more.
PgChatModel::SrvRow PgChatModel::srvRowOf(const QJsonObject &json, int kind, const QString &id, const QString &lastAt)
{
    SrvRow r;
    r.kind = kind;
    r.id = id;
    if (PgJ::hasNum(json, QStringLiteral("unreadCount")))
        r.unread = std::max(0, int(std::clamp(json.value(QStringLiteral("unreadCount")).toDouble(), -1e9, 1e9)));
    r.readAt = ticksOf(PgJ::str(json, QStringLiteral("lastReadAt")));
    r.lastAt = ticksOf(lastAt);
    return r;
}

// Collects the whole list in local variables and swaps it in after the last answer, so the sidebar
// keeps the old list while requests run. With an academy it asks for direct messages, channels,
// meeting chats and stars in turn; a platform admin gets the platform's meeting chats in place of
// the academy's. m_listBusy turns away a second call while one is under way.
QCoro::Task<> PgChatModel::loadList()
{
    if (!m_contextOk || m_listBusy)
        co_return;
    m_listBusy = true;
    const quint32 gen = ++m_listGen;
    QPointer<PgChatModel> self(this);
    QList<PgChatItem> items;
    QSet<QString> stars;
    QList<SrvRow> srv;
    QSet<int> answered;
    const bool plat = m_platform;
    bool forbidden = false;
    QString error;
    const QString base = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/chat");
    auto meetingItem = [](const QJsonObject &o, bool platform) {
        PgChatItem it;
        it.kind = 2;
        it.id = PgJ::str(o, QStringLiteral("id"));
        it.title = PgJ::str(o, QStringLiteral("title"));
        if (it.title.isEmpty())
            it.title = QStringLiteral("Meeting chat");
        it.lastAt = PgJ::str(o, QStringLiteral("lastMessageAt"));
        it.meetingId = PgJ::str(o, QStringLiteral("meetingId"));
        it.members = int(std::clamp(PgJ::num(o, QStringLiteral("memberCount"), 0), -1e9, 1e9));
        it.archived = PgJ::boolean(o, QStringLiteral("archived"), false);
        it.live = PgJ::boolean(o, QStringLiteral("live"), false);
        it.platform = platform;
        return it;
    };
    bool toPlatform = plat;
    if (!m_orgId.isEmpty()) {
        toPlatform = false;
        const PgEnv dms = co_await PgApi::send(QStringLiteral("GET"), base + QStringLiteral("/dms"));
        if (!self || gen != m_listGen)
            co_return;
        // A refusal here stands for the whole academy chat: the remaining academy requests are
        // skipped, and the platform list is still fetched for a platform admin.
        if (dms.status == 403) {
            forbidden = true;
            toPlatform = plat;
        } else {
            // Judges whether the server could be reached, not whether the list arrived: a 404
            // counts as fine, while status 0 or 503 does not.
            m_lastListOk = dms.status != 0 && dms.status < 500;
            if (!dms.ok) {
                error = PgApi::errorMessage(dms.text(), QStringLiteral("Chats could not be loaded."));
            } else {
                // Records which kinds really got an answer, so that a failed request leaves that
                // kind's earlier unread counts in place.
                answered << 0;
                for (const QJsonObject &o : PgJ::arr(dms.object(), QStringLiteral("items"))) {
                    PgChatItem it;
                    it.id = PgJ::str(o, QStringLiteral("id"));
                    if (it.id.isEmpty())
                        continue;
                    it.title = PgJ::str(PgJ::obj(o, QStringLiteral("otherUser")), QStringLiteral("name"));
                    if (it.title.isEmpty())
                        it.title = QStringLiteral("Direct message");
                    it.lastAt = PgJ::str(o, QStringLiteral("lastMessageAt"));
                    items << it;
                    srv << srvRowOf(o, 0, it.id, it.lastAt);
                }
            }
            const PgEnv chs =
                co_await PgApi::send(QStringLiteral("GET"), base + QStringLiteral("/channels?status=all&limit=100"));
            if (!self || gen != m_listGen)
                co_return;
            if (chs.ok) {
                answered << 1;
                for (const QJsonObject &o : PgJ::arr(chs.object(), QStringLiteral("items"))) {
                    PgChatItem it;
                    it.kind = 1;
                    it.id = PgJ::str(o, QStringLiteral("id"));
                    if (it.id.isEmpty())
                        continue;
                    it.title = PgJ::str(o, QStringLiteral("name"));
                    it.lastAt = PgJ::str(o, QStringLiteral("lastMessageAt"));
                    it.archived = !PgJ::str(o, QStringLiteral("archivedAt")).isEmpty();
                    items << it;
                    srv << srvRowOf(o, 1, it.id, it.lastAt);
                }
            }
            if (!plat) {
                const PgEnv mcs = co_await PgApi::send(QStringLiteral("GET"),
                                                       base + QStringLiteral("/meeting-chats?status=all&limit=50"));
                if (!self || gen != m_listGen)
                    co_return;
                if (mcs.ok) {
                    answered << 2;
                    for (const QJsonObject &o : PgJ::arr(mcs.object(), QStringLiteral("items"))) {
                        const PgChatItem it = meetingItem(o, false);
                        if (it.id.isEmpty())
                            continue;
                        if (PgJ::boolean(o, QStringLiteral("starred"), false))
                            stars << it.id;
                        items << it;
                        srv << srvRowOf(o, 2, it.id, it.lastAt);
                    }
                }
            }
            const PgEnv st = co_await PgApi::send(QStringLiteral("GET"), base + QStringLiteral("/stars"));
            if (!self || gen != m_listGen)
                co_return;
            if (st.ok) {
                const QStringList ids = PgJ::strs(st.object(), QStringLiteral("channelIds"));
                // Replaces the stars gathered from the meeting chats rather than adding to them;
                // those serve only when this request fails.
                stars = QSet<QString>(ids.cbegin(), ids.cend());
            }
            toPlatform = plat;
        }
    }
    if (toPlatform) {
        const PgEnv pm =
            co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/platform/meeting-chats?limit=50"));
        if (!self || gen != m_listGen)
            co_return;
        if (pm.ok)
            for (const QJsonObject &o : PgJ::arr(pm.object(), QStringLiteral("items"))) {
                const PgChatItem it = meetingItem(o, true);
                // Platform chats are not added to srv, so they take no part in unread counts or
                // read marks.
                if (!it.id.isEmpty())
                    items << it;
            }
    }
    m_listBusy = false;
    m_items = items;
    m_stars = stars;
    m_chatForbidden = forbidden;
    m_listError = error;
    for (const int kind : std::as_const(answered)) {
        QHash<QString, int> counts;
        for (const SrvRow &r : std::as_const(srv))
            if (r.kind == kind && r.unread >= 0)
                counts.insert(PgChatK::key(kind, r.id), r.unread);
        // A kind whose items carry no count at all passes false: its old counts go, and it is not
        // newly noted as counted by the server, so unreadOf() can still use the saved marks for
        // it.
        srvReplace(kind, counts, !counts.isEmpty());
    }
    int pushes = 0;
    for (const SrvRow &r : std::as_const(srv)) {
        if (r.readAt != 0) {
            // The server's read time wins where there is one; markRead() ignores it if the saved
            // mark is already as late.
            markRead(r.kind, r.id, r.readAt);
        } else if (r.unread >= 1 && r.lastAt != 0 && pushes < 10 && !m_srvReadMissing) {
            const QString k = PgChatK::key(r.kind, r.id);
            if (m_srvMerged.contains(k))
                continue;
            loadReads();
            const quint64 mark = m_readMap.value(k, 0);
            // The server shows unread messages and has no read time, yet the saved mark covers the
            // last message: it was read here and the server does not know. With a mark of 500 and
            // a last message at 480 the read is posted; with one at 520 it is not. Each
            // conversation is tried once, and at most ten per load, to limit the burst of
            // requests.
            if (mark != 0 && mark >= r.lastAt) {
                m_srvMerged << k;
                QTimer::singleShot(0, this, [this, kind = r.kind, id = r.id] { postRead(kind, id, {}); });
                ++pushes;
            }
        }
    }
    updateBadge();
    if (!m_selId.isEmpty()) {
        // Refreshes the open conversation's heading from the new list. If it is no longer listed,
        // the details it had are kept.
        for (const PgChatItem &it : std::as_const(m_items))
            if (it.id == m_selId && it.kind == m_selKind && it.platform == m_cur.platform) {
                m_cur.title = it.title;
                m_cur.members = it.members;
                m_cur.live = it.live;
                m_cur.archived = it.archived;
                emit selectionChanged();
                break;
            }
    }
    renderList();
    if (m_afterList)
        m_afterList(*this);
}

// Returns a count, 0 for nothing unread, or -1 for unread without a known number. The server's
// count comes first. If the server counts this kind but gave nothing for this conversation, it is
// 0; otherwise the saved mark is compared with the last message.
int PgChatModel::unreadOf(const PgChatItem &item)
{
    if (item.platform)
        return 0;
    const QString k = PgChatK::key(item.kind, item.id);
    if (m_srvUnread.contains(k))
        return m_srvUnread.value(k);
    if (m_srvKinds.contains(item.kind))
        return 0;
    loadReads();
    const quint64 mark = m_readMap.value(k, 0);
    // No mark means the conversation was never noted as read here. It is shown as read, so a fresh
    // install does not light up the whole list.
    if (mark == 0)
        return 0;
    const quint64 last = ticksOf(item.lastAt);
    if (last == 0)
        return 0;
    return mark < last ? -1 : 0;
}

QString PgChatModel::curTitle() const
{
    return PgChatK::shown(m_cur.title);
}

void PgChatModel::setFilter(int filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    renderList();
}

// Rebuilds the sidebar from the members without any request, so it may be called after any change
// to filter, settings, stars or counts. It works in order: choose the note, filter and sort items
// into sections, order the sections, then decide which are open and what badge each shows.
void PgChatModel::renderList()
{
    if (m_contextOk && m_orgId.isEmpty() && !m_platform)
        m_listNote = QStringLiteral("No academy on this account yet.");
    else if (m_chatForbidden && !m_platform)
        m_listNote = QStringLiteral("Chat is available to teachers and admins of your academy.");
    else
        m_listNote = m_listError;
    m_listEmptyNote.clear();
    emit selectionChanged();
    // Nothing is listed until the account is known and has an academy or platform rights. A
    // platform admin still gets a list when the academy's chat is refused.
    if (!(m_contextOk && (!m_orgId.isEmpty() || m_platform) && (!m_chatForbidden || m_platform))) {
        m_sidebar.setSections({});
        emit listChanged();
        return;
    }
    const int f = m_filter;
    QList<PgChatItem> starred, dms, channels, meetings;
    QHash<QString, int> unread;
    for (const PgChatItem &it : std::as_const(m_items)) {
        const int u = unreadOf(it);
        unread.insert(PgChatListRow{it}.id(), u);
        // Filter 1 keeps direct messages, 2 unread conversations and 3 starred ones; 0 keeps
        // everything. Platform items have no unread state or stars, so 2 and 3 drop them.
        if (f == 1 && it.kind != 0)
            continue;
        if (f == 2 && (it.platform || u == 0))
            continue;
        if (f == 3 && (it.platform || !m_stars.contains(it.id)))
            continue;
        // A starred conversation goes under Starred alone, so it appears once in the sidebar.
        if (!it.platform && m_stars.contains(it.id))
            starred << it;
        else if (it.kind == 0)
            dms << it;
        else if (it.kind == 1)
            channels << it;
        else
            meetings << it;
    }
    dms = stableByLastAt(dms);
    struct Built
    {
        int sec;
        QString label;
        QList<PgChatItem> items;
    };
    QList<Built> built;
    const bool grouped = ChatSettings::read(m_settings).grouping != 0;
    const bool academy = !m_orgId.isEmpty();
    if (academy)
        built << Built{0, QStringLiteral("Starred"), starred};
    if (!grouped) {
        // Ungrouped, the three kinds share one section sorted by time. Under filter 3 it is left
        // out, as the matches are all in Starred.
        if ((academy && f != 3) || (!academy && (f == 0 || f == 2)))
            built << Built{4, QStringLiteral("Recents"), stableByLastAt(dms + channels + meetings)};
    } else {
        if (academy && f != 3)
            built << Built{1, QStringLiteral("Chats"), dms};
        if (f == 0 || f == 2) {
            if (academy)
                built << Built{2, QStringLiteral("Channels"), channels};
            built << Built{3, QStringLiteral("Meeting chats"), meetings};
        }
    }
    const QList<int> order = sectionOrder(m_settings);
    std::stable_sort(built.begin(), built.end(),
                     [&](const Built &a, const Built &b) { return order.indexOf(a.sec) < order.indexOf(b.sec); });
    const bool oneOpen = ChatSettings::read(m_settings).oneSectionOpen();
    bool anyOpen = false;
    bool anyRows = false;
    QList<PgChatSection> sections;
    for (const Built &b : std::as_const(built)) {
        PgChatSection s;
        s.sec = b.sec;
        s.label = b.label;
        s.empty = b.items.isEmpty();
        if (s.empty) {
            s.open = m_openEmpty.contains(b.sec);
        } else {
            // The first section in order that has rows and is not collapsed stays open. The others
            // are written into m_collapsed, so they remain closed if the setting is later turned
            // off.
            if (oneOpen && anyOpen)
                m_collapsed << b.sec;
            if (m_collapsed.contains(b.sec)) {
                s.open = false;
                int sum = 0;
                bool dot = false;
                for (const PgChatItem &it : b.items) {
                    if (it.platform || !badgeOn(m_settings, it.kind))
                        continue;
                    const int u = unread.value(PgChatListRow{it}.id());
                    if (u > 0)
                        sum += u;
                    else if (u < 0)
                        dot = true;
                }
                // A known number beats the dot: counts of 80 and 40 show 99, a 5 beside a -1 shows
                // 5, and a -1 alone shows the dot. Only a collapsed heading sums this up, as the
                // rows of an open one carry their own counts.
                s.badge = sum > 0 ? std::min(sum, 99) : (dot ? -1 : 0);
            } else {
                s.open = true;
                anyOpen = true;
                anyRows = true;
                for (const PgChatItem &it : b.items) {
                    PgChatListRow row{it};
                    row.selected = it.id == m_selId && it.kind == m_selKind && it.platform == m_cur.platform;
                    row.unread = (it.platform || !badgeOn(m_settings, it.kind)) ? 0 : unread.value(row.id());
                    s.rows << row;
                }
            }
            // Matches hidden under a collapsed heading still count, or the sidebar would claim
            // there are none.
            anyRows = anyRows || !b.items.isEmpty();
        }
        sections << s;
    }
    m_sidebar.setSections(sections);
    if ((f == 2 || f == 3) && !anyRows)
        m_listEmptyNote = f == 2 ? QStringLiteral("No unread messages.") : QStringLiteral("No starred chats.");
    emit listChanged();
}

// Empty sections and those with rows keep their state in separate sets, since they start out
// differently: an empty one is closed until opened, one with rows is open until collapsed.
void PgChatModel::toggleSection(int sec, bool empty)
{
    if (empty) {
        // remove() tells whether the section was there, so one step closes an open section and the
        // next line opens a closed one.
        if (!m_openEmpty.remove(sec))
            m_openEmpty << sec;
    } else if (m_collapsed.contains(sec)) {
        m_collapsed.remove(sec);
        // The others must be collapsed here. renderList() keeps the first open section in order,
        // so opening the third while the first is open would close the third again.
        if (ChatSettings::read(m_settings).oneSectionOpen())
            for (int n = 0; n <= 4; ++n)
                if (n != sec)
                    m_collapsed << n;
    } else {
        m_collapsed << sec;
    }
    renderList();
}

QList<int> PgChatModel::shownSections() const
{
    QList<int> out;
    for (const PgChatEntry &e : m_sidebar.rows())
        if (e.heading)
            out << e.section.sec;
    return out;
}

int PgChatModel::dragSlot(int sec, qreal y, const QVariantMap &headingMids) const
{
    // The headings' middles arrive keyed by section number as text, because a QVariantMap has
    // string keys; "3" becomes 3 here.
    QHash<int, qreal> mids;
    for (auto it = headingMids.begin(); it != headingMids.end(); ++it)
        mids.insert(it.key().toInt(), it.value().toReal());
    return PgChatK::dragSlot(shownSections(), mids, sec, y);
}

int PgChatModel::slotSection(int slot) const
{
    const QList<int> shown = shownSections();
    return slot >= 0 && slot < shown.size() ? shown.at(slot) : -1;
}

// Takes an index into the sidebar's entries, not a section number. Indexes out of range and those
// of conversation rows are ignored, and a section already in the wanted state is not toggled.
void PgChatModel::setSectionOpen(int entry, bool open)
{
    if (entry < 0 || entry >= m_sidebar.rows().size() || !m_sidebar.rows().at(entry).heading)
        return;
    const PgChatSection &s = m_sidebar.rows().at(entry).section;
    if (s.open != open)
        toggleSection(s.sec, s.empty);
}

void PgChatModel::moveSection(int sec, int slot)
{
    // Slots count only the sections on screen, while the saved order names all five, so both lists
    // are passed. No result means there is nothing to save.
    const auto order = PgChatK::reorder(sectionOrder(m_settings), shownSections(), sec, slot);
    if (!order)
        return;
    QStringList text;
    for (const int n : *order)
        text << QString::number(n);
    const QString saved = text.join(u',');
    m_settings.set(ChatSettings::kSectionOrder, QJsonValue(saved));
    TdxLog::line(QStringLiteral("chat: sidebar sections reordered (") + saved + u')');
    renderList();
}

// Selects a conversation and clears what belonged to the previous one, so no draft, search, join
// link or send error carries over. The sidebar is drawn at once; the messages are requested on the
// next turn of the event loop.
void PgChatModel::open(int kind, const QString &id, bool platform)
{
    // A conversation not in the loaded list can still be opened, with just its kind, id and
    // platform flag known. loadList() fills in the rest when it finds it.
    PgChatItem found;
    found.kind = kind;
    found.id = id;
    found.platform = platform;
    for (const PgChatItem &it : std::as_const(m_items))
        if (it.kind == kind && it.id == id && it.platform == platform) {
            found = it;
            break;
        }
    m_keys->noteOpen(kind, id, platform);
    m_selKind = kind;
    m_selId = id;
    m_cur = found;
    loadReads();
    // Taken before the messages load, because markRead() may move the saved mark once they are on
    // screen and the point where the unread ones began would be lost.
    m_openMark = m_readMap.value(PgChatK::key(kind, id), 0);
    m_firstUnreadPending = true;
    m_detailLoaded = false;
    m_canPost = !platform;
    m_canArchive = false;
    m_joinUrl.clear();
    m_passcode.clear();
    m_scheduledAt.clear();
    m_meetingType.clear();
    m_detailsMeetingId.clear();
    m_tab = 0;
    m_query.clear();
    m_showPrivate = false;
    m_searchOpen = false;
    m_searchText.clear();
    emit searchChanged();
    m_sending = false;
    m_sendError.clear();
    m_composeText.clear();
    m_pendingText.clear();
    m_pendingClientId.clear();
    emit detailChanged();
    emit tabChanged();
    emit composeChanged();
    resetMessages();
    renderList();
    // Only an academy meeting chat asks for details.
    if (kind == 2 && !platform)
        QTimer::singleShot(0, this, [this] { loadDetail(); });
    QTimer::singleShot(0, this, [this] { loadConversation(true); });
}

void PgChatModel::showEmpty()
{
    m_selKind = -1;
    m_selId.clear();
    m_msgs.clear();
    m_rows.apply({});
    m_sig.clear();
    emit selectionChanged();
    emit messagesChanged();
}

void PgChatModel::loadReads()
{
    if (m_readLoaded)
        return;
    // Set before parsing, so the settings are read once; from then on m_readMap is the current
    // state and markRead() writes it back.
    m_readLoaded = true;
    m_readMap = PgChatK::parseReads(ChatSettings::read(m_settings).readMarks);
}

quint64 PgChatModel::readMark(const QString &key)
{
    loadReads();
    return m_readMap.value(key, 0);
}

// Marks only move forward: with 500 saved, 480 or 500 changes nothing and writes no settings,
// while 520 is stored. An empty id or a time of 0 is ignored.
void PgChatModel::markRead(int kind, const QString &id, quint64 ticks)
{
    if (id.isEmpty() || ticks == 0)
        return;
    loadReads();
    const QString k = PgChatK::key(kind, id);
    if (m_readMap.value(k, 0) >= ticks)
        return;
    m_readMap.insert(k, ticks);
    PgChatK::boundReads(m_readMap);
    m_settings.set(ChatSettings::kReadMarks, QJsonValue(PgChatK::formatReads(m_readMap)));
}

void PgChatModel::srvReplace(int kind, const QHash<QString, int> &counts, bool ok)
{
    // Keys begin with the kind and a colon, so "1:" removes the channels' counts and leaves the
    // other kinds alone.
    const QString prefix = QString::number(kind) + u':';
    for (auto it = m_srvUnread.begin(); it != m_srvUnread.end();)
        it = it.key().startsWith(prefix) ? m_srvUnread.erase(it) : std::next(it);
    if (!ok)
        return;
    m_srvKinds << kind;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        m_srvUnread.insert(it.key(), it.value());
}

// Tells the server that the open conversation has been read, when its newest message can be taken
// as seen: page visible, app active, first tab, no query, and the list at its end or assumed to
// be.
void PgChatModel::maybeMarkRead(bool assumeBottom)
{
    if (m_selId.isEmpty() || m_cur.platform || m_tab != 0 || !m_query.isEmpty() || m_msgs.isEmpty() ||
        m_srvReadMissing || m_orgId.isEmpty() || !m_visible || !appActive() || !(assumeBottom || m_atEnd))
        return;
    const QString k = PgChatK::key(m_selKind, m_selId);
    const QString last = m_msgs.last().id;
    if (m_srvPosted.value(k) == last)
        return;
    // Noted before the request goes out, so repeated ticks do not post the same message again
    // while it runs. postRead() takes the note back if the request should be tried again.
    m_srvPosted.insert(k, last);
    // The count drops to 0 at once instead of waiting for the answer, which may still correct it.
    if (m_srvUnread.value(k, 0) != 0) {
        m_srvUnread.insert(k, 0);
        renderList();
        updateBadge();
    }
    QTimer::singleShot(0, this, [this, kind = m_selKind, id = m_selId, last] { postRead(kind, id, last); });
}

// The strings are taken by value because the coroutine runs on after its caller has returned. An
// empty messageId posts a read without naming a message, as loadList() does.
QCoro::Task<> PgChatModel::postRead(int kind, QString id, QString messageId)
{
    if (m_orgId.isEmpty() || id.isEmpty())
        co_return;
    const quint32 gen = m_ctxGen;
    const QString k = PgChatK::key(kind, id);
    QJsonObject body;
    if (!messageId.isEmpty())
        body.insert(QStringLiteral("messageId"), messageId);
    const QString path = convBase(kind) + id + QStringLiteral("/read");
    QPointer<PgChatModel> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), path, body);
    if (!self)
        co_return;
    auto forget = [&] {
        // Removes the note only if it still names this message; a newer message may have been
        // posted meanwhile, and its note must stay.
        if (!messageId.isEmpty() && m_srvPosted.value(k) == messageId)
            m_srvPosted.remove(k);
    };
    // The context was loaded again during the request, so the answer may belong to another account
    // and is not stored.
    if (gen != m_ctxGen) {
        forget();
        co_return;
    }
    if (env.ok) {
        const QJsonObject o = env.object();
        const quint64 at = ticksOf(PgJ::str(o, QStringLiteral("lastReadAt")));
        if (at != 0)
            markRead(kind, id, at);
        if (PgJ::hasNum(o, QStringLiteral("unreadCount"))) {
            const int n = std::max(0, int(std::clamp(o.value(QStringLiteral("unreadCount")).toDouble(), -1e9, 1e9)));
            m_srvKinds << kind;
            if (!m_srvUnread.contains(k) || m_srvUnread.value(k) != n) {
                m_srvUnread.insert(k, n);
                renderList();
                updateBadge();
            }
        }
    } else if (env.status == 404) {
        // A 404 before any kind is known to be counted by the server is taken to mean it has no
        // read marks, and posting stops. Once a kind is known, the 404 concerns this conversation
        // alone.
        if (m_srvKinds.isEmpty())
            m_srvReadMissing = true;
    } else if (env.status == 0 || env.status == 429 || env.status >= 500) {
        // No answer, too many requests and server errors may pass, so a later tick may post again.
        // Other refusals keep the note and are not repeated for the same message.
        forget();
    }
}

void PgChatModel::updateBadge()
{
    int total = 0;
    for (auto it = m_srvUnread.cbegin(); it != m_srvUnread.cend(); ++it) {
        // The first character of a key is its kind, which decides the badge setting that applies.
        // Conversations known as unread only by a saved mark have no entry here and add nothing to
        // the total.
        if (it.value() < 1 || it.key().isEmpty() || !it.key().at(0).isDigit())
            continue;
        if (badgeOn(m_settings, it.key().at(0).digitValue()))
            total += it.value();
    }
    const QString text = PgChatK::badgeText(total);
    if (text != m_railBadgeText) {
        m_railBadgeText = text;
        emit railBadgeChanged();
    }
}

// Fills the page from PgShot's data instead of the server, then draws it the usual way.
void PgChatModel::fillShot()
{
    const QJsonObject d = PgShot::chat();
    m_orgId = PgJ::str(d, QStringLiteral("orgId"));
    m_role = PgJ::str(d, QStringLiteral("role"));
    m_meId = PgJ::str(d, QStringLiteral("myId"));
    m_meName = PgJ::str(d, QStringLiteral("myName"));
    m_contextOk = true;
    m_showNew = true;
    m_items.clear();
    for (const QJsonObject &o : PgJ::arr(d, QStringLiteral("items"))) {
        PgChatItem it;
        it.kind = int(PgJ::num(o, QStringLiteral("kind"), 0));
        it.id = PgJ::str(o, QStringLiteral("id"));
        it.title = PgJ::str(o, QStringLiteral("title"));
        it.lastAt = PgJ::str(o, QStringLiteral("lastActivity"));
        it.members = int(PgJ::num(o, QStringLiteral("members"), 0));
        it.meetingId = PgJ::str(o, QStringLiteral("meetingId"));
        m_items << it;
    }
    m_selKind = int(PgJ::num(d, QStringLiteral("selectedKind"), -1));
    m_selId = PgJ::str(d, QStringLiteral("selectedId"));
    for (const PgChatItem &it : std::as_const(m_items))
        if (it.id == m_selId)
            m_cur = it;
    m_msgs.clear();
    for (const QJsonObject &o : PgJ::arr(d, QStringLiteral("msgs"))) {
        // parseMessages() expects a whole answer, so each message is wrapped in an items list of
        // its own. value(0) gives an empty message if nothing was parsed, where at(0) would fail.
        PgChatMsg msg = parseMessages(QJsonObject{{QStringLiteral("items"), QJsonArray{o}}}).value(0);
        // Read from text because a JSON number passes through a double, which cannot hold every
        // integer above 2^53.
        msg.ticks = PgJ::str(o, QStringLiteral("ticks")).toULongLong();
        m_msgs << msg;
    }
    emit contextChanged();
    emit selectionChanged();
    renderList();
    renderMessages(true);
}

void PgChatModel::onShow()
{
    m_visible = true;
    // Shot mode stops here, so no request replaces its data; the data is filled in once.
    if (PgShot::on()) {
        if (m_items.isEmpty())
            fillShot();
        return;
    }
    QTimer::singleShot(0, this, [this] { loadContext(); });
    // A conversation left open is refreshed separately, without waiting for the account and list.
    if (!m_selId.isEmpty())
        QTimer::singleShot(0, this, [this] { loadConversation(false); });
}

// Periodic refresh, silent while the page is hidden or in shot mode. A list tick reloads the list
// alone; any other one refreshes the open conversation and then tries to mark it read.
void PgChatModel::tick(bool list)
{
    if (!m_visible || PgShot::on())
        return;
    if (list) {
        // Started without waiting for it; a tick that comes while a load is running is turned away
        // by m_listBusy.
        loadList();
        return;
    }
    if (!m_selId.isEmpty() && m_tab == 0)
        loadConversation(false);
    // Passing false makes the mark depend on the message list really being at its end, so messages
    // arriving while the user reads further up stay unread.
    maybeMarkRead(false);
}
