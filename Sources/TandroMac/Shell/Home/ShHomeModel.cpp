/*
 * Holds the shell's page, join, agenda, presence and search state, and turns each way of joining
 * or starting a meeting into a MeetingJoin set as the AppState route. Most entry points first
 * check ShLive and bring a running meeting to the front instead of starting another. signedIn()
 * and signedOut() fill and clear the account's state and pass the change on to the other services.
 * Setters for plain values signal only on a change, while navTo() and setHint() signal on each
 * call.
 */
#include "ShHomeModel.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShBatch3.h"
#include "ShBatch4.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShPresenceFeed.h"
#include "ShRailOrder.h"
#include "ShReminders.h"
#include "ShSwitchCenter.h"

#include <QUrl>
#include <QUrlQuery>

ShHomeModel::ShHomeModel(QObject *parent)
    : QObject(parent)
{
}

ShHomeModel &ShHomeModel::shared()
{
    static ShHomeModel *instance = new ShHomeModel(nullptr);
    return *instance;
}

ShHomeModel *ShHomeModel::create(QQmlEngine *, QJSEngine *)
{
    // QML must not own this object: the engine would delete it on teardown while shared() still
    // hands it out.
    ShHomeModel *m = &shared();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void ShHomeModel::navTo(int page)
{
    m_page = page;
    emit pageChanged();
}

void ShHomeModel::setHint(const QString &text, ShSeverity::Kind severity)
{
    m_hintText = text;
    m_hintSeverity = severity;
    emit hintChanged();
}

// The first non-empty name wins: the one given, then the signed-in user's, then the saved guest
// name. The result is empty when all three are.
QString ShHomeModel::nameForJoin(const QString &given) const
{
    if (!given.isEmpty())
        return given;
    if (!m_meName.isEmpty())
        return m_meName;
    return SettingsStore::shared().stringValue(QStringLiteral("join.guestName"), QString());
}

void ShHomeModel::newMeeting(bool shareAfterConnect)
{
    if (ShLive::shared().live()) {
        ShLive::shared().frontWindow();
        return;
    }
    // Covers the time between setting the meeting route and the meeting going live, when a second
    // click would replace the first join.
    if (AppState::shared().route().isMeeting())
        return; // a start is already running
    MeetingJoin join;
    join.title = QStringLiteral("My meeting");
    join.displayName = m_meName;
    join.micOn = !SettingsStore::shared().boolValue(QStringLiteral("meetings.joinMuted"), false);
    join.asHost = true;
    join.shareOnConnect = shareAfterConnect;
    AppState::shared().setRoute(AppRoute::meeting(join));
}

void ShHomeModel::openJoin(const QString &prefillId, const QString &prefillName)
{
    if (ShLive::shared().live()) {
        ShLive::shared().frontWindow();
        return;
    }
    // The prefill values share joinOpenChanged as their notifier, so they must be set before it is
    // emitted.
    m_prefillId = prefillId;
    m_prefillName = nameForJoin(prefillName);
    m_joinOpen = true;
    emit joinOpenChanged();
}

void ShHomeModel::closeJoin()
{
    if (!m_joinOpen)
        return;
    m_joinOpen = false;
    emit joinOpenChanged();
}

void ShHomeModel::submitJoin(const QString &meetingId, const QString &name)
{
    // Closes before the input is checked, so an ID that fails below ends with the dialog shut and
    // the route unchanged.
    closeJoin();
    // The field holds a meeting ID or a web join link ".../j/<id>?pwd=...".
    QString idText = meetingId.trimmed();
    QString passcode;
    const qsizetype at = idText.indexOf(QLatin1String("/j/"));
    if (at >= 0) {
        const QUrl url(idText);
        passcode = QUrlQuery(url).queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded);
        // Only the path is kept, so digits in the passcode can't count towards the ID:
        // "/j/1234567890?pwd=55" gives "1234567890" here and "55" as the passcode.
        idText = url.path().mid(url.path().indexOf(QLatin1String("/j/")) + 3);
    }
    // Spaces and dashes drop out, so "123 456-7890" becomes 1234567890. Anything but exactly ten
    // ASCII digits is turned down.
    QString digits;
    for (const QChar c : std::as_const(idText)) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.size() != 10)
        return;
    MeetingJoin join;
    join.code = digits;
    join.displayName = nameForJoin(name.trimmed());
    join.micOn = !SettingsStore::shared().boolValue(QStringLiteral("meetings.joinMuted"), false);
    join.passcode = passcode;
    AppState::shared().setRoute(AppRoute::meeting(join));
}

// False leaves the link to the caller, with the route untouched. Without a passcode the join
// starts only for a signed-in user with showPreview on. With one it starts too, unless the user is
// signed out, showPreview is off and no name can be found.
bool ShHomeModel::joinFromLink(const QString &id, const QString &pwd, const QString &name)
{
    if (ShLive::shared().live()) {
        ShLive::shared().frontWindow();
        return true;
    }
    QString digits;
    for (const QChar c : id) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.size() != 10)
        return false;
    const bool preview = SettingsStore::shared().boolValue(QStringLiteral("showPreview"), true);
    const bool signedIn = AppState::shared().user().has_value();
    if (pwd.isEmpty() && (!signedIn || !preview))
        return false;
    const QString displayName = nameForJoin(name);
    if (!signedIn && !preview && displayName.isEmpty())
        return false;
    MeetingJoin join;
    join.code = digits;
    join.displayName = displayName;
    join.micOn = !SettingsStore::shared().boolValue(QStringLiteral("meetings.joinMuted"), false);
    join.passcode = pwd;
    AppState::shared().setRoute(AppRoute::meeting(join));
    return true;
}

void ShHomeModel::startClass(const QString &meetingId, const QString &topic, const QString &meta, bool share)
{
    if (ShLive::shared().live()) {
        ShLive::shared().frontWindow();
        return;
    }
    // Unlike the join paths, the ID is passed on as given, with no digit filter or length check.
    if (meetingId.isEmpty())
        return;
    // Clears the status line, so an earlier message doesn't stay beside the new meeting.
    setHint(QString(), ShSeverity::Informational);
    MeetingJoin join;
    join.code = meetingId;
    join.title = topic;
    join.displayName = m_meName;
    join.micOn = !SettingsStore::shared().boolValue(QStringLiteral("meetings.joinMuted"), false);
    join.asHost = true;
    join.shareOnConnect = share;
    join.meta = meta;
    AppState::shared().setRoute(AppRoute::meeting(join));
}

void ShHomeModel::refreshAgenda(bool)
{
    // No agenda is loaded yet, so there is nothing to reload.
}

void ShHomeModel::setAgendaItems(const QList<ShAgendaItem> &items)
{
    if (m_agendaItems == items)
        return;
    m_agendaItems = items;
    emit agendaItemsChanged();
}

void ShHomeModel::setPresence(int presence)
{
    if (m_presence == presence)
        return;
    m_presence = presence;
    emit presenceChanged();
    // Reached only on a change, so setting the same presence again sends nothing to the feed.
    ShPresenceFeed::shared().set(presence);
}

void ShHomeModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

QList<ShHomeModel::SearchHit> ShHomeModel::searchHits() const
{
    QList<SearchHit> hits;
    // Lower-cased once here, so appendSearch() gets a trimmed, lower-case query. A blank search
    // returns no hits without asking the library.
    const QString query = m_searchText.trimmed().toLower();
    if (query.isEmpty())
        return hits;
    ShLib::shared().appendSearch(query, hits);
    return hits;
}

void ShHomeModel::signedIn()
{
    // Name and email are copied from AppState, so the user must be set there before this is
    // called.
    const AppState &app = AppState::shared();
    m_meName = app.userName();
    m_meEmail = app.userEmail();
    emit meChanged();
    // Reset comes before load, so nothing from a previous account is left when the new one's items
    // arrive.
    ShLib::shared().reset();
    ShLib::shared().load(true);
    ShReminders::shared().accountChanged();
    ShSwitchCenter::shared().start();
    ShBatch3::signedIn();
}

void ShHomeModel::signedOut()
{
    // The services stop before the name, email and agenda are cleared.
    ShBatch3::signedOut();
    ShBatch4::signedOut();
    ShSwitchCenter::shared().stop();
    m_meName.clear();
    m_meEmail.clear();
    emit meChanged();
    closeJoin();
    setHint(QString(), ShSeverity::Informational);
    setAgendaItems({});
    // Back to the start page, so the next user doesn't land where the last one left off.
    m_page = kHome;
    emit pageChanged();
}

namespace {

// Ids are not positions: 23 is the third row. Rows must therefore be looked up by id, never
// indexed.
struct PageRow
{
    int id;
    const char *label;
    quint32 glyph;
};

// The page table in its default rail order.
constexpr PageRow kPages[] = {
    {0, "Home", 0xE80F},      {1, "Meetings", 0xE714}, {23, "Chat", 0xE8BD},       {4, "Scheduler", 0xEC92},
    {5, "Contacts", 0xE77B},  {7, "Tasks", 0xE9D5},    {2, "Recordings", 0xE8B2}, {6, "Whiteboards", 0xEDC6},
};

const PageRow *pageRow(int id)
{
    for (const PageRow &row : kPages) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

} // namespace

QString ShHomeModel::pageLabel(int page)
{
    const PageRow *row = pageRow(page);
    // Labels are read as Latin-1, so a new one must keep to that character set.
    return QString::fromLatin1(row ? row->label : "Home");
}

quint32 ShHomeModel::pageGlyph(int page)
{
    const PageRow *row = pageRow(page);
    return row ? row->glyph : kPages[0].glyph;
}

QList<ShHomeModel::RailPage> ShHomeModel::railPages() const
{
    QList<qint64> present;
    for (const PageRow &row : kPages)
        present.append(row.id);
    const SettingsStore &settings = SettingsStore::shared();
    // Starts from the table's order and lets the two saved settings rearrange it. Pages the layout
    // leaves out of its rail list don't appear in the result.
    const ShRailOrder::Layout layout = ShRailOrder::apply(present, settings.stringValue(ShRailOrder::kOrderKey, QString()),
                                                          settings.stringValue(ShRailOrder::kMoreKey, QString()));
    QList<RailPage> out;
    for (const qint64 id : layout.rail)
        out.append(RailPage{int(id), pageLabel(int(id)), pageGlyph(int(id))});
    return out;
}

void ShHomeModel::setActOpen(bool open)
{
    if (m_actOpen == open)
        return;
    m_actOpen = open;
    emit actOpenChanged();
}

void ShHomeModel::toggleCalendar()
{
    // With the flyout open the panel always ends up docked, even if it already was; otherwise each
    // call flips it. Closed and undocked becomes docked, and the next call undocks it.
    if (m_actOpen) {
        setActOpen(false);
        m_calendarDocked = true;
    } else {
        m_calendarDocked = !m_calendarDocked;
    }
    emit calendarDockedChanged();
    // The agenda is asked for only when the panel has just been docked and a token exists.
    if (m_calendarDocked && AppState::shared().token())
        refreshAgenda(true);
}
