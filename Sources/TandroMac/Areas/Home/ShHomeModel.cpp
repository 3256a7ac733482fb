/*
 * Ties the parts of the home page together behind one object that QML and the app share. The
 * constructor builds presence, navigation, clock, agenda, rooms and join, passes itself to several
 * of them as their hooks and forwards their signals, so many methods here just delegate. Sign-in
 * and sign-out raise m_signInGen, reset the parts and reach the areas above through a host that
 * may be null. Preferences are split between a home file and the settings store, and the clock's
 * second drives the change of day and the end of do-not-disturb.
 */
#include "ShHomeModel.h"

#include "AppState.h"
#include "MeetingIdText.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgWeb.h"
#include "HomeSettings.h"
#include "SettingsFields.h"
#include "ShA11y.h"
#include "ShClockBg.h"
#include "ShFileChooser.h"
#include "ShHomeAgenda.h"
#include "ShHomeClock.h"
#include "ShHomeJoin.h"
#include "ShHomeRooms.h"
#include "ShDates.h"
#include "ShHomeHost.h"
#include "ShHomeNav.h"
#include "ShHomePresence.h"
#include "ShHomePrefs.h"
#include "ShLive.h"
#include "ShMeetingText.h"
#include "ShMain.h"
#include "ShPresenceFeed.h"
#include "ShSystem.h"
#include "TdxJson.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "Workspace.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {


QString shortTime(const QDateTime &when)
{
    return ShHomeClock::shortTime(when);
}

QString homeFile()
{
    return TdxPaths::appFile(ShHomePrefs::kHomeFile);
}

QString devicesFile()
{
    return TdxPaths::appFile(ShHomePrefs::kDevicesFile);
}

} // namespace

namespace {

// The app's clock, its meeting window and the desktop's open panel.
class AppDeps final : public ShHomeModel::Deps
{
public:
    // The backends are read at each use: tests install their own.
    AppDeps(ShLive &live, const ShA11y &a11y, Workspace &(*workspace)(), Pasteboard &(*pasteboard)())
        : m_live(live)
        , m_a11y(a11y)
        , m_workspace(workspace)
        , m_pasteboard(pasteboard)
    {
    }
    QDateTime timeNow() const override { return QDateTime::currentDateTime(); }
    bool meetingLive() const override { return m_live.live(); }
    void frontMeeting() override { m_live.frontWindow(); }
    void chooseImage(const QString &title, const QStringList &extensions, QObject *context,
                     std::function<void(const QString &)> done) override
    {
        // The extensions png and jpg give "Images (*.png *.jpg)": the first pattern's start is in
        // the prefix, the others come from the separator.
        const QString filter = QStringLiteral("Images (*.") + extensions.join(QStringLiteral(" *.")) + u')';
        ShFileChooser::openFile(title, {filter}, context, std::move(done));
    }
    void copyText(const QString &text) override { m_pasteboard().setText(text); }
    void openUrl(const QString &url) override { ShSystem::open(m_workspace(), url); }
    void announce(const QString &text) override { m_a11y.say(text); }

private:
    ShLive &m_live;
    const ShA11y &m_a11y;
    Workspace &(*m_workspace)();
    Pasteboard &(*m_pasteboard)();
};

} // namespace

const QString ShHomeModel::kBadJoinInput = ShHomeJoin::kBadJoinInput;
const QString ShHomeModel::kBadMeetingId = ShHomeJoin::kBadMeetingId;
const QString ShHomeModel::kPmiLoading = ShHomeRooms::kPmiLoading;
const QString ShHomeModel::kNewMeetingFailed = ShHomeRooms::kNewMeetingFailed;

ShHomeModel::ShHomeModel(Deps &deps, AppState &app, SettingsStore &settings, ShPresenceFeed &presenceFeed,
                         QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_app(app)
    , m_settings(settings)
{
    // The parts declare these numbers for themselves and values cross over as plain integers, so a
    // mismatch has to stop the build.
    static_assert(ShHomeNav::kHome == kHome);
    static_assert(ShHomePresence::kAvailable == kAvailable && ShHomePresence::kAway == kAway &&
                  ShHomePresence::kDoNotDisturb == kDoNotDisturb);
    m_presence = new ShHomePresence(presenceFeed, this);
    connect(m_presence, &ShHomePresence::changed, this, &ShHomeModel::presenceChanged);
    m_nav = new ShHomeNav(allPages(), *this, m_settings, this);
    connect(m_nav, &ShHomeNav::pageChanged, this, &ShHomeModel::pageChanged);
    connect(m_nav, &ShHomeNav::pageChanged, this, [this] {
        // A passing hint belongs to the page it was set on and goes when the user leaves that
        // page. A lasting hint stays, and so does one that was set when the new page was already
        // current.
        if (!m_hintText.isEmpty() && !m_hintLasts && page() != m_hintPage)
            setHint(QString(), ShSeverity::Informational);
    });
    connect(m_nav, &ShHomeNav::navChanged, this, &ShHomeModel::navChanged);
    connect(m_nav, &ShHomeNav::visitsChanged, this, &ShHomeModel::visitsChanged);
    connect(m_nav, &ShHomeNav::railChanged, this, &ShHomeModel::railChanged);
    m_railModel = new ShRowModel<ShRailPage>(this);
    m_moreModel = new ShRowModel<ShRailPage>(this);
    // Runs for changes in the navigation part, forwarded above, and for a changed role, which
    // setMe() reports with the same signal.
    connect(this, &ShHomeModel::railChanged, this, &ShHomeModel::publishRail);
    m_recentModel = new ShRowModel<RecentRow>(this);
    connect(this, &ShHomeModel::recentIdsChanged, this, &ShHomeModel::publishRecent);
    // The lambda refers to the deps directly and not through this model, so they must outlive the
    // clock.
    m_clock = new ShHomeClock([&deps = m_deps] { return deps.timeNow(); }, this);
    connect(m_clock, &ShHomeClock::timeChanged, this, &ShHomeModel::clockTimeChanged);
    connect(m_clock, &ShHomeClock::dateChanged, this, &ShHomeModel::clockDateChanged);
    connect(m_clock, &ShHomeClock::todayDayChanged, this, &ShHomeModel::todayDayChanged);
    connect(m_clock, &ShHomeClock::second, this, &ShHomeModel::tickClock);
    m_agenda = new ShHomeAgenda(*this, this);
    connect(m_agenda, &ShHomeAgenda::itemsChanged, this, &ShHomeModel::agendaItemsChanged);
    connect(m_agenda, &ShHomeAgenda::changed, this, &ShHomeModel::agendaChanged);
    m_rooms = new ShHomeRooms(*this, m_app, m_settings, this);
    connect(m_rooms, &ShHomeRooms::pmiChanged, this, &ShHomeModel::pmiChanged);
    connect(m_rooms, &ShHomeRooms::startBusyChanged, this, &ShHomeModel::startBusyChanged);
    m_join = new ShHomeJoin(*this, m_app, m_settings, this);
    connect(m_join, &ShHomeJoin::openChanged, this, &ShHomeModel::joinOpenChanged);
    m_searchModel = new ShRowModel<SearchHit>(this);
    connect(this, &ShHomeModel::searchTextChanged, this, &ShHomeModel::refreshSearchResults);
    connect(this, &ShHomeModel::agendaItemsChanged, this, &ShHomeModel::refreshSearchResults);
    // Needs the parts built above, since it sets the presence and loads the rail order through
    // them. The two publish calls after it fill the models even when the preferences equal the
    // defaults and no signal was emitted.
    loadPrefs();
    publishRail();
    publishRecent();
    // After the change that caused the signal has been stored, as a task of its own.
    QPointer<ShHomeModel> self(this);
    // The queued task can run after the model is gone, so it holds the guarded pointer and tests
    // it first.
    m_settingsWatch = connect(&m_settings, &SettingsStore::changed, this, [self] {
        ShMain::run([self] {
            if (self)
                self->settingsChanged();
        });
    });
}

ShHomeModel::~ShHomeModel() = default;

void ShHomeModel::pageVisited(int id)
{
    if (m_host)
        m_host->pageVisited(id);
}

void ShHomeModel::visitsCleared()
{
    if (m_host)
        m_host->clearHistory();
}

bool ShHomeModel::anyoneSignedIn() const
{
    // The token decides, not the user record or the name.
    return bool(m_app.token());
}

// The new list reaches the menu through recentIdsChanged() and is then saved at once, so it is
// there at the next start.
void ShHomeModel::joinedMeeting(const QString &digits)
{
    setRecentIds(ShMeetingText::pushRecent(m_recentIds, digits));
    saveDevicePrefs();
}

void ShHomeModel::setHost(ShHomeHost *host)
{
    if (m_host == host)
        return;
    m_host = host;
    emit hostChanged();
}

// An empty text means sharing is possible, so a missing host must answer with a reason and not
// with an empty string.
QString ShHomeModel::shareBlocked() const
{
    return m_host ? m_host->shareBlocked() : kShareNotBuilt;
}

bool ShHomeModel::meetingsListed() const
{
    return m_host && m_host->meetingsListed();
}

QString ShHomeModel::notesUrl()
{
    return PgWeb::page(QStringLiteral("/notes"));
}

ShHomeModel &ShHomeModel::shared()
{
    // Initialised before the model, which keeps a reference to it. The workspace and pasteboard
    // are passed as functions and looked up at each use.
    static AppDeps deps(ShLive::shared(), ShA11y::shared(), &Workspace::shared, &Pasteboard::shared);
    static ShHomeModel *instance =
        new ShHomeModel(deps, AppState::shared(), SettingsStore::shared(), ShPresenceFeed::shared(), nullptr);
    return *instance;
}

ShHomeModel *ShHomeModel::create(QQmlEngine *, QJSEngine *)
{
    ShHomeModel *m = &shared();
    // QML would otherwise be free to delete an object that the rest of the app still uses.
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

// ---- Sign-in, sign-out and preferences

void ShHomeModel::onSignedIn(const QJsonObject &me)
{
    // Comes first, so agenda loads started under the previous session no longer match when they
    // answer.
    ++m_signInGen;
    const QString email = TdxJson::str(me, "email");
    QString name = TdxJson::str(me, "name");
    if (name.isEmpty())
        name = email;

    QString orgName;
    QString orgRole;
    QString orgId;
    const QJsonValue org = me.value(QLatin1String("activeOrg"));
    if (org.isObject()) {
        const QJsonObject o = org.toObject();
        orgName = TdxJson::str(o, "brandName");
        // The brand name wins; the plain name is the fallback, just as the email stands in for a
        // missing user name above.
        if (orgName.isEmpty())
            orgName = TdxJson::str(o, "name");
        orgRole = TdxJson::str(o, "role");
        orgId = TdxJson::str(o, "id"); // only text ids are taken
    }
    AppState &app = m_app;
    // The app state is filled before setMe() emits, so its listeners already find the new
    // organisation there.
    app.setOrgId(orgId);
    app.setOrgName(orgName);
    app.setOrgRole(orgRole);
    setMe(name, email, TdxJson::str(me, "avatarUrl"), orgName, orgRole);

    loadPrefs();
    if (m_host)
        m_host->resetMeetingsPage();
    m_nav->reset();
    m_agenda->clear();
    // clear() keeps the loaded window. Without this call an unforced refresh could take the days
    // loaded for the previous account as covered.
    m_agenda->forgetWindow();
    m_rooms->setPmi(std::nullopt);
    setHint(QString(), ShSeverity::Informational);
    setActOpen(false);

    loadRailOrder();
    loadClockBg();
    // Sets the selected day back to today, so it runs before refreshAgenda(), which loads the
    // window around the selected day.
    startClock();
    loadPersonalMeeting();
    refreshAgenda(true);
    if (m_host)
        m_host->startServices();
}

void ShHomeModel::onSignedOut()
{
    // The new generation and the cancel() below both make a waiting agenda load stale; its answer
    // would otherwise put the old user's meetings back after the clear.
    ++m_signInGen;
    m_agenda->cancel();
    setMe(QString(), QString(), QString(), QString(), QString());
    m_rooms->setPmi(std::nullopt);
    m_agenda->clear();
    m_nav->reset();
    setJoinOpen(false);
    setHint(QString(), ShSeverity::Informational);
    setSearchText(QString());
    setActOpen(false);
    if (m_host)
        m_host->resetMeetingsPage();
    AppState &app = m_app;
    app.setOrgId(QString());
    app.setOrgName(QString());
    app.setOrgRole(QString());
    // The services stop last, so anything they ask of the model or the app state meanwhile is
    // answered as signed out.
    if (m_host)
        m_host->stopServices();
}

// Rebuilds from the app state the JSON shape that onSignedIn() reads, so both ways in share one
// path. One filled organisation field is enough to add the "activeOrg" object; the others then go
// in as empty strings.
void ShHomeModel::signedIn()
{
    const AppState &app = m_app;
    QJsonObject me;
    if (const std::optional<TdxUser> &user = app.user())
        me = user->toJson();
    if (!app.orgId().isEmpty() || !app.orgName().isEmpty() || !app.orgRole().isEmpty())
        me.insert(QStringLiteral("activeOrg"), QJsonObject{{QStringLiteral("id"), app.orgId()},
                                                           {QStringLiteral("name"), app.orgName()},
                                                           {QStringLiteral("role"), app.orgRole()}});
    onSignedIn(me);
}

void ShHomeModel::signedOut()
{
    onSignedOut();
}

// Takes presence, the notes flag and the docked agenda from the home file and the rest from the
// settings store. It runs at construction and again at each sign-in; the setters defined in this
// class emit only on a difference, so a repeated load with equal values stays quiet there.
void ShHomeModel::loadPrefs()
{
    const ShHomePrefs::Home home = ShHomePrefs::readHome(ShHomePrefs::read(homeFile()));
    setPresenceValue(home.presence);
    if (m_notesSeen != home.notesSeen) {
        m_notesSeen = home.notesSeen;
        emit notesSeenChanged();
    }
    setAgendaDocked(home.agendaDocked);

    SettingsStore &settings = m_settings;
    // Runs before the read below, so whatever it writes to the settings is already seen in this
    // load.
    ShHomePrefs::migrateDevices(settings, devicesFile());
    const HomeSettings prefs = HomeSettings::read(settings);
    setStartWithVideo(prefs.startWithVideo);
    setUsePmi(prefs.usePmi);
    setRecentIds(ShHomePrefs::parseRecentIds(prefs.recentIds));
    loadRailOrder();
}

void ShHomeModel::settingsChanged()
{
    const SettingsStore &settings = m_settings;
    const bool video = HomeSettings::read(settings).startWithVideo;
    // saveDevicePrefs() writes the member's own value, so a change that came from here finds both
    // equal and the mirror file is not written a second time. A change made elsewhere is taken
    // over and mirrored.
    if (video != m_startWithVideo) {
        setStartWithVideo(video);
        mirrorDevicesFile();
    }
    m_nav->followSettings();
}

void ShHomeModel::saveHomePrefs()
{
    // The three values are written as one record, so a caller must have stored its change in the
    // member before it saves.
    ShHomePrefs::saveHome(homeFile(), {m_presence->value(), m_notesSeen, m_agendaDocked});
}

// Compares each member with the stored value and writes just those that differ, so saving a recent
// ID does not rewrite the video or personal room choice.
void ShHomeModel::saveDevicePrefs()
{
    SettingsStore &settings = m_settings;
    const HomeSettings prefs = HomeSettings::read(settings);
    const auto &fields = HomeSettings::fields();
    if (prefs.startWithVideo != m_startWithVideo)
        fields.write(settings, &HomeSettings::startWithVideo, m_startWithVideo);
    if (prefs.usePmi != m_usePmi)
        fields.write(settings, &HomeSettings::usePmi, m_usePmi);
    // The IDs are stored as one text: the two IDs 1234567890 and 2345678901 become
    // "1234567890,2345678901".
    const QString joined = m_recentIds.join(u',');
    if (joined != prefs.recentIds) {
        // No recent IDs leaves no key behind.
        if (joined.isEmpty())
            settings.remove(HomeSettings::kRecentIds);
        else
            fields.write(settings, &HomeSettings::recentIds, joined);
    }
    mirrorDevicesFile();
}

void ShHomeModel::mirrorDevicesFile()
{
    ShHomePrefs::mirrorStartWithVideo(devicesFile(), m_startWithVideo);
}

void ShHomeModel::toggleCalendar()
{
    // With m_actOpen set, the toggle closes that and docks the agenda, whatever the docked state
    // was. Otherwise it flips the docked state.
    if (m_actOpen) {
        setActOpen(false);
        setAgendaDocked(true);
    } else {
        setAgendaDocked(!m_agendaDocked);
    }
    saveHomePrefs();
    // Unforced, so docking the agenda sends nothing when the selected day is loaded already.
    if (m_agendaDocked && m_app.token())
        refreshAgenda(false);
}

void ShHomeModel::setMe(const QString &name, const QString &email, const QString &avatar, const QString &orgName,
                        const QString &orgRole)
{
    if (m_meName == name && m_meEmail == email && m_meAvatarUrl == avatar && m_meOrgName == orgName &&
        m_meOrgRole == orgRole)
        return;
    // Compared before the member is overwritten, as the rail is announced again only for a changed
    // role.
    const bool roleChanged = m_meOrgRole != orgRole;
    m_meName = name;
    m_meEmail = email;
    m_meAvatarUrl = avatar;
    m_meOrgName = orgName;
    m_meOrgRole = orgRole;
    emit meChanged();
    if (roleChanged)
        emit railChanged(); // the pages the user may see
}

// Changes the flag without saving it. toggleCalendar() saves afterwards, while loadPrefs() and
// shotSample() use this without writing the home file.
void ShHomeModel::setAgendaDocked(bool docked)
{
    if (m_agendaDocked == docked)
        return;
    m_agendaDocked = docked;
    emit agendaDockedChanged();
}

void ShHomeModel::setActOpen(bool open)
{
    if (m_actOpen == open)
        return;
    m_actOpen = open;
    emit actOpenChanged();
}

void ShHomeModel::setStartWithVideo(bool on)
{
    if (m_startWithVideo == on)
        return;
    m_startWithVideo = on;
    emit startWithVideoChanged();
}

void ShHomeModel::setUsePmi(bool on)
{
    if (m_usePmi == on)
        return;
    m_usePmi = on;
    emit usePmiChanged();
}

// The signal rebuilds the menu rows; saving is left to the caller, so loading the preferences does
// not write them back.
void ShHomeModel::setRecentIds(const QStringList &ids)
{
    if (m_recentIds == ids)
        return;
    m_recentIds = ids;
    emit recentIdsChanged();
}

// Sets the hint and plans its end. Each call takes a new generation, and a timer clears the hint
// only if its own generation is still current. When hint 4 is replaced by hint 5, the timer of 4
// finds 5 and does nothing, so the new hint gets its full time.
void ShHomeModel::setHint(const QString &text, ShSeverity::Kind severity, bool lasting)
{
    m_hintText = text;
    m_hintSeverity = severity;
    // An empty text can't be lasting, so clearing a lasting hint clears this flag with it.
    m_hintLasts = lasting && !text.isEmpty();
    const int gen = ++m_hintGen;
    m_hintPage = page();
    emit hintChanged();
    // Without the test for empty text, each clearing would start a timer that clears again,
    // without end.
    if (text.isEmpty() || m_hintLasts)
        return;
    QTimer::singleShot(kHintMs, this, [this, gen] {
        if (m_hintGen == gen)
            setHint(QString(), ShSeverity::Informational);
    });
}

void ShHomeModel::setHintAnnounced(const QString &text, ShSeverity::Kind severity)
{
    setHint(text, severity);
    m_deps.announce(text);
}

void ShHomeModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

// ---- Pages, navigation and the rail

const QList<ShRailPage> &ShHomeModel::allPages()
{
    // The first row doubles as the fallback for label and glyph, so the list must not be empty and
    // Home has to stay in front. An ID without a row here is refused by pageAllowed().
    static const QList<ShRailPage> pages = {
        {kHome, QStringLiteral("Home"), 0xE80F},
        {kMeetings, QStringLiteral("Meetings"), kMeetingGlyph},
        {kChat, QStringLiteral("Chat"), 0xE8BD},
        {kScheduler, QStringLiteral("Scheduler"), 0xEC92},
        {kContacts, QStringLiteral("Contacts"), 0xE77B},
        {kTasks, QStringLiteral("Tasks"), 0xE9D5},
        {kRecordings, QStringLiteral("Recordings"), 0xE8B2},
        {kWhiteboards, QStringLiteral("Whiteboards"), 0xEDC6},
    };
    return pages;
}

namespace {

// Points into the static list, so the result stays valid after the call; null for an ID that is
// not listed.
const ShRailPage *pageRow(int id)
{
    const QList<ShRailPage> &pages = ShHomeModel::allPages();
    const auto it = std::find_if(pages.begin(), pages.end(), [id](const ShRailPage &p) { return p.id == id; });
    return it == pages.end() ? nullptr : &*it;
}

} // namespace

QString ShHomeModel::pageLabel(int id)
{
    const ShRailPage *row = pageRow(id);
    return row ? row->label : allPages().constFirst().label;
}

quint32 ShHomeModel::pageGlyph(int id)
{
    const ShRailPage *row = pageRow(id);
    return row ? row->glyph : allPages().constFirst().glyph;
}

bool ShHomeModel::isTeacherPlus() const
{
    return PgApi::isAdminRole(m_meOrgRole) || m_meOrgRole == QLatin1String("TEACHER");
}

bool ShHomeModel::isAdmin() const
{
    return PgApi::isAdminRole(m_meOrgRole);
}

// Contacts need some organisation role and the scheduler needs a teacher or an admin. The other
// pages have no role rule and need only a row in the page list, so an unknown ID is refused.
bool ShHomeModel::pageAllowed(int id) const
{
    if (id == kContacts && m_meOrgRole.isEmpty())
        return false;
    if (id == kScheduler && !isTeacherPlus())
        return false;
    return pageRow(id) != nullptr;
}

QList<ShRailPage> ShHomeModel::railPages() const
{
    return m_nav->railPages();
}

QList<ShRailPage> ShHomeModel::morePages() const
{
    return m_nav->morePages();
}

QList<int> ShHomeModel::railPageIds() const
{
    QList<int> ids;
    for (const ShRailPage &p : railPages())
        ids.append(p.id);
    return ids;
}

void ShHomeModel::publishRail()
{
    m_railModel->setRows(railPages());
    m_moreModel->setRows(morePages());
}

void ShHomeModel::loadRailOrder()
{
    m_nav->loadRailOrder();
}

void ShHomeModel::railMove(int id, int slot)
{
    m_nav->railMove(id, slot);
}

void ShHomeModel::railMoveToMore(int id)
{
    m_nav->railMoveToMore(id);
}

void ShHomeModel::setVisits(const QList<int> &visits)
{
    m_nav->setVisits(visits);
}

void ShHomeModel::navTo(int id)
{
    m_nav->navTo(id);
}

void ShHomeModel::navBack()
{
    m_nav->navBack();
}

void ShHomeModel::navForward()
{
    m_nav->navForward();
}

// ---- Presence, help, notes, copy, search and screenshot mode

void ShHomeModel::setPresenceValue(int value)
{
    m_presence->set(value);
}

// Changes the value without saving it; the overload that takes minutes also writes the home file.
void ShHomeModel::setPresence(int presence)
{
    setPresenceValue(presence);
}

void ShHomeModel::setPresence(int value, int dndMinutes)
{
    m_presence->choose(value, dndMinutes, m_deps.timeNow());
    saveHomePrefs();
}

int ShHomeModel::presence() const
{
    return m_presence->value();
}

std::optional<QDateTime> ShHomeModel::dndUntil() const
{
    return m_presence->dndUntil();
}

QColor ShHomeModel::presenceColor(int value)
{
    return ShHomePresence::color(value);
}

// Read from the settings at each call and not kept in a member, so whoever writes the setting has
// to emit helpDockedChanged() as well.
bool ShHomeModel::homeHelpDocked() const
{
    return HomeSettings::read(m_settings).homeAssistant;
}

bool ShHomeModel::signInHelpDocked() const
{
    return HomeSettings::read(m_settings).signInAssistant;
}

void ShHomeModel::showHelp(bool signedOut)
{
    // The signed-in and signed-out screens keep separate settings; the member pointer lets one
    // body read and write either.
    const auto docked = signedOut ? &HomeSettings::signInAssistant : &HomeSettings::homeAssistant;
    SettingsStore &settings = m_settings;
    if (!(HomeSettings::read(settings).*docked)) {
        HomeSettings::fields().write(settings, docked, true);
        TdxLog::line(QStringLiteral("signin2: assistant docked"));
    }
    emit helpDockedChanged();
    // A counter and not a flag: a second request for focus changes the value again, so listeners
    // notice it even when the assistant was docked already.
    ++m_helpFocusTick;
    emit helpFocusTickChanged();
}

void ShHomeModel::toggleHelp(bool signedOut)
{
    const auto docked = signedOut ? &HomeSettings::signInAssistant : &HomeSettings::homeAssistant;
    SettingsStore &settings = m_settings;
    // Kept from before the write, because the log text and the request for focus depend on the old
    // state. Closing the assistant asks for no focus.
    const bool was = HomeSettings::read(settings).*docked;
    HomeSettings::fields().write(settings, docked, !was);
    TdxLog::line(was ? QStringLiteral("signin2: assistant closed") : QStringLiteral("signin2: assistant docked"));
    emit helpDockedChanged();
    if (!was) {
        ++m_helpFocusTick;
        emit helpFocusTickChanged();
    }
}

void ShHomeModel::openNotes()
{
    m_deps.openUrl(notesUrl());
    // Only the first opening changes the flag, so later ones don't write the home file.
    if (!m_notesSeen) {
        m_notesSeen = true;
        emit notesSeenChanged();
        saveHomePrefs();
    }
}

void ShHomeModel::copy(const QString &text, const QString &note)
{
    m_deps.copyText(text);
    setHintAnnounced(note, ShSeverity::Informational);
}

// Collects hits in a fixed order: pages, then loaded meetings, then whatever the host adds. The
// query is trimmed and lower-cased once and each title is lowered for its test, so letter case
// does not matter. A query of blanks alone finds nothing, and the host is not asked.
QList<ShHomeModel::SearchHit> ShHomeModel::searchHits() const
{
    QList<SearchHit> hits;
    const QString q = m_searchText.trimmed().toLower();
    if (q.isEmpty())
        return hits;
    for (const ShRailPage &p : railPages() + morePages()) {
        if (!p.label.toLower().contains(q))
            continue;
        SearchHit hit;
        hit.id = QStringLiteral("page-%1").arg(p.id);
        hit.title = p.label;
        hit.sub = QStringLiteral("Page");
        hit.glyph = p.glyph;
        hit.page = p.id;
        hits.append(hit);
    }
    for (const ShAgendaItem &item : m_agenda->items()) {
        // The page hits count towards the cap too: after two of them, kSearchCap - 2 meetings
        // still fit. The cap ends only this loop and does not limit what the host adds below.
        if (hits.size() >= kSearchCap)
            break;
        // A meeting without a topic is searched and shown as "Meeting", so typing that word finds
        // it.
        const QString title = item.topic.isEmpty() ? QStringLiteral("Meeting") : item.topic;
        // The ID is tested in its formatted and its raw spelling, so a query in either form
        // matches.
        if (!title.toLower().contains(q) && !item.idFormatted.contains(q) && !item.meetingId.contains(q))
            continue;
        SearchHit hit;
        // The iso value is part of the key, so entries that share a meeting ID but differ in it
        // stay separate hits.
        hit.id = QStringLiteral("meet-") + item.meetingId + u'|' + item.iso;
        hit.title = title;
        hit.sub =
            ShDates::format(item.start, QStringLiteral("ddd, MMM d")) + QStringLiteral(" · ") + shortTime(item.start);
        hit.glyph = kMeetingGlyph;
        hit.meetingId = item.meetingId;
        hits.append(hit);
    }
    if (m_host)
        m_host->appendIndexHits(q, hits);
    return hits;
}

void ShHomeModel::shotPage(int id)
{
    m_nav->shotPage(id);
}

// Fills the page with the given data and starts no agenda load of its own: showSample() marks the
// time line as loaded, so unforced refreshes keep the sample. The docked state is changed without
// being saved.
void ShHomeModel::shotSample(const QString &name, const QString &email, const QString &orgName, const QString &role,
                             const QList<ShAgendaItem> &items, const std::optional<ShPmi> &pmi)
{
    // An agenda load begun under the earlier session is dropped when it answers.
    ++m_signInGen;
    setMe(name, email, QString(), orgName, role);
    m_nav->shotReset();
    setPresenceValue(kAvailable);
    m_agenda->showSample(items);
    setAgendaDocked(false);
    setActOpen(false);
    m_rooms->setPmi(pmi);
    setHint(QString(), ShSeverity::Informational);
    setJoinOpen(false);
    startClock();
}

// ---- The agenda

void ShHomeModel::refreshAgenda(bool force)
{
    m_agenda->refresh(force);
}

int ShHomeModel::agendaOffset() const
{
    return m_agenda->offset();
}

// Moves the selected day without loading anything; agendaPick() also loads when the day lies
// outside the window.
void ShHomeModel::setAgendaOffset(int offset)
{
    m_agenda->setOffset(offset);
}

const QList<ShAgendaItem> &ShHomeModel::agendaItems() const
{
    return m_agenda->items();
}

void ShHomeModel::setAgendaItems(const QList<ShAgendaItem> &items)
{
    m_agenda->setItems(items);
}

bool ShHomeModel::agendaLoading() const
{
    return m_agenda->loading();
}

QString ShHomeModel::agendaError() const
{
    return m_agenda->error();
}

bool ShHomeModel::agendaOk() const
{
    return m_agenda->ok();
}

std::optional<QDateTime> ShHomeModel::agendaFrom() const
{
    return m_agenda->from();
}

std::optional<QDateTime> ShHomeModel::agendaTo() const
{
    return m_agenda->to();
}

ShRowModel<ShAgendaItem> *ShHomeModel::agendaItemsModel() const
{
    return m_agenda->itemsModel();
}

ShRowModel<ShAgendaItem> *ShHomeModel::agendaDayModel() const
{
    return m_agenda->dayModel();
}

void ShHomeModel::agendaPick(const QDateTime &date)
{
    m_agenda->pick(date);
}

QList<ShAgendaItem> ShHomeModel::agendaDay() const
{
    return m_agenda->day();
}

// Runs when the text changes and when the agenda's items do, so meetings that arrive during a
// search join the results without more typing.
void ShHomeModel::refreshSearchResults()
{
    m_searchModel->setRows(searchHits());
}

QString ShHomeModel::agendaHead() const
{
    return m_agenda->head();
}

QString ShHomeModel::agendaEmptyText() const
{
    return m_agenda->emptyText();
}

bool ShHomeModel::agendaEmptyIsNote() const
{
    return m_agenda->emptyIsNote();
}

// ---- The personal meeting room and new meetings

const std::optional<ShPmi> &ShHomeModel::pmi() const
{
    return m_rooms->pmi();
}

bool ShHomeModel::hasPmi() const
{
    return m_rooms->pmi().has_value();
}

void ShHomeModel::loadPersonalMeeting()
{
    m_rooms->loadPersonal();
}

bool ShHomeModel::startBusy() const
{
    return m_rooms->startBusy();
}

void ShHomeModel::newMeeting(bool shareAfterConnect)
{
    m_rooms->newMeeting(shareAfterConnect);
}

void ShHomeModel::startClass(const QString &code, const QString &topic, const QString &meta, bool share)
{
    m_rooms->startClass(code, topic, meta, share);
}

QString ShHomeModel::onlyDigits(const QString &text)
{
    return MeetingIdText::digitsOf(text);
}

QString ShHomeModel::formatMeetingId(const QString &text)
{
    return MeetingIdText::grouped(text);
}

QString ShHomeModel::regroup(const QString &text)
{
    return ShMeetingText::regroup(text);
}

QString ShHomeModel::inviteClip(const QString &link, const QString &meetingId, const QString &passcode)
{
    return ShMeetingText::inviteClip(link, meetingId, passcode);
}

// ---- The join flow

bool ShHomeModel::frontRunningMeeting()
{
    if (!m_deps.meetingLive())
        return false;
    m_deps.frontMeeting();
    return true;
}

void ShHomeModel::openJoin(const QString &prefillId, const QString &prefillName)
{
    m_join->openDialog(prefillId, prefillName);
}

std::optional<QString> ShHomeModel::joinGo(const QString &idText, const QString &name, bool noAudio, bool noVideo)
{
    return m_join->go(idText, name, noAudio, noVideo);
}

// Flattens the optional into a plain string, where empty means that the join went ahead.
QString ShHomeModel::joinGoMessage(const QString &idText, const QString &name, bool noAudio, bool noVideo)
{
    return joinGo(idText, name, noAudio, noVideo).value_or(QString());
}

bool ShHomeModel::joinFromLink(const MeetingId &id, const QString &pwd, const QString &name)
{
    return m_join->fromLink(id, pwd, name);
}

void ShHomeModel::joinMeeting(const QString &id, const QString &passcode)
{
    m_join->joinMeeting(id, passcode);
}

bool ShHomeModel::joinOpen() const
{
    return m_join->open();
}

void ShHomeModel::setJoinOpen(bool open)
{
    m_join->setOpen(open);
}

QString ShHomeModel::joinPrefillId() const
{
    return m_join->prefillId();
}

QString ShHomeModel::joinPrefillName() const
{
    return m_join->prefillName();
}

// Builds the menu as rows told apart by their kind. An empty list gives the single "none" row; two
// IDs give two "id" rows, a divider and "clear", four in all.
void ShHomeModel::publishRecent()
{
    const auto row = [](const char *kind, const QString &text) { return RecentRow{QString::fromLatin1(kind), text}; };
    QList<RecentRow> rows;
    if (m_recentIds.isEmpty())
        rows.append(row("none", QStringLiteral("No recent meetings")));
    for (const QString &id : m_recentIds)
        rows.append(row("id", formatMeetingId(id)));
    if (!m_recentIds.isEmpty()) {
        rows.append(row("divider", QString()));
        rows.append(row("clear", QStringLiteral("Clear history")));
    }
    m_recentModel->setRows(std::move(rows));
}

// The empty list makes saveDevicePrefs() remove the stored key.
void ShHomeModel::clearRecentIds()
{
    setRecentIds({});
    saveDevicePrefs();
}

// ---- The clock and its picture

QString ShHomeModel::clockTime() const
{
    return m_clock->time();
}

QString ShHomeModel::clockDate() const
{
    return m_clock->date();
}

int ShHomeModel::todayDay() const
{
    return m_clock->todayDay();
}

int ShHomeModel::clockDayKey() const
{
    return m_clock->dayKey();
}

// Selects today, resets the day key through start() and ticks at once, so the texts are right
// before the first second has passed. With the key at zero this tick reports no new day and causes
// no agenda load.
void ShHomeModel::startClock()
{
    setAgendaOffset(0);
    m_clock->start();
    tickClock();
}

void ShHomeModel::tickClock()
{
    // tick() stores the new date as it compares, so it reports a change just once and the result
    // has to be kept for the test below.
    const bool newDay = m_clock->tick();
    const QDateTime now = m_deps.timeNow();
    // Goes through the overload that saves, so the end of do-not-disturb reaches the home file
    // too.
    if (m_presence->dndOver(now))
        setPresence(kAvailable, 0);
    if (newDay && m_app.token()) {
        m_agenda->dayChanged();
        // Forced, because the new day usually lies inside the window loaded the day before and an
        // unforced refresh would then send nothing. dayChanged() runs first, so the load is
        // centred on the new today.
        refreshAgenda(true);
    }
}

// A null image empties the source as well, whatever the path, so the source never names a file
// that gave no picture. The signal goes out even for an equal path, as the picture behind it can
// differ.
void ShHomeModel::setClockBg(const QImage &image, const QString &path)
{
    m_clockBg = image;
    m_clockBgSource = image.isNull() ? QUrl() : QUrl::fromLocalFile(path);
    emit clockBgChanged();
}

// Without a stored file, or with one that Qt can't decode, the image is null and the clock shows
// no picture.
void ShHomeModel::loadClockBg()
{
    const std::optional<QString> file = ShClockBg::file();
    setClockBg(file ? QImage(*file) : QImage(), file.value_or(QString()));
}

void ShHomeModel::pickClockBg()
{
    m_deps.chooseImage(QStringLiteral("Change background image"), ShClockBg::kExtensions, this,
                       [this](const QString &chosen) {
                           if (chosen.isEmpty())
                               return;
                           // Decoded before adopt() is called, so a choice that is not a readable
                           // picture leaves the stored one alone.
                           const QImage image(chosen);
                           if (image.isNull())
                               return; // the previous picture stays
                           setClockBg(image, ShClockBg::adopt(chosen));
                       });
}

void ShHomeModel::clearClockBgFiles()
{
    ShClockBg::clear();
}

void ShHomeModel::removeClockBg()
{
    // Clearing only the shown image would let loadClockBg() bring a stored picture back at the
    // next sign-in.
    clearClockBgFiles();
    setClockBg(QImage(), QString());
}
