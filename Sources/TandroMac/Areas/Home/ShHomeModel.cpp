#include "ShHomeModel.h"

#include "AppState.h"
#include "Pasteboard.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShAgendaList.h"
#include "ShAgendaSource.h"
#include "ShApi.h"
#include "ShClockBg.h"
#include "ShHomeClock.h"
#include "ShDates.h"
#include "ShHomeHost.h"
#include "ShHomeNav.h"
#include "ShHomePresence.h"
#include "ShHomePrefs.h"
#include "ShJoinHandoff.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShSystem.h"
#include "TdxLog.h"
#include "TdxPaths.h"

#include <QFileDialog>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kJoinMuted = QStringLiteral("meetings.joinMuted");
const QString kGuestName = QStringLiteral("join.guestName");
const QString kShowPreview = QStringLiteral("showPreview");
const QString kSignInAssistant = QStringLiteral("signin.assistant");
const QString kHomeAssistant = QStringLiteral("home.assistant");

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A JSON object with at least one key, or none.
std::optional<QJsonObject> filledObject(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject() || doc.object().isEmpty())
        return std::nullopt;
    return doc.object();
}

QString shortTime(const QDateTime &when)
{
    return ShHomeClock::shortTime(when);
}

QVariantMap pageMap(const ShRailPage &p)
{
    return {{QStringLiteral("id"), p.id}, {QStringLiteral("label"), p.label}, {QStringLiteral("glyph"), p.glyph}};
}

QString homeFile()
{
    return TdxPaths::appFile(ShHomePrefs::kHomeFile);
}

QString devicesFile()
{
    return TdxPaths::appFile(ShHomePrefs::kDevicesFile);
}

// The whole time line, as a loaded window that every day lies in.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QDateTime distantFuture()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59), QTimeZone::utc());
}

QList<QByteArray> agendaRoles()
{
    return {"id", "iso", "start", "meetingId", "topic", "meta", "durationMin", "joinUrl", "idFormatted", "hostName",
            "passcode"};
}

} // namespace

ShHomeModel::Deps ShHomeModel::Deps::live()
{
    Deps d;
    d.now = [] {
        return QDateTime::currentDateTime();
    };
    d.meetingLive = [] {
        return ShLive::shared().live();
    };
    d.frontMeeting = [] {
        ShLive::shared().frontWindow();
    };
    d.chooseImage = [](const QString &title, const QStringList &extensions) {
        const QString filter = QStringLiteral("Images (*.") + extensions.join(QStringLiteral(" *.")) + u')';
        return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
    };
    return d;
}

ShHomeModel::ShHomeModel(QObject *parent)
    : ShHomeModel(Deps::live(), parent)
{
}

ShHomeModel::ShHomeModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    static_assert(ShHomeNav::kHome == kHome);
    static_assert(ShHomePresence::kAvailable == kAvailable && ShHomePresence::kAway == kAway &&
                  ShHomePresence::kDoNotDisturb == kDoNotDisturb);
    m_presence = new ShHomePresence(this);
    connect(m_presence, &ShHomePresence::changed, this, &ShHomeModel::presenceChanged);
    ShHomeNav::Hooks navHooks;
    navHooks.allowed = [this](int id) { return pageAllowed(id); };
    navHooks.visited = [this](int id) {
        if (m_host)
            m_host->pageVisited(id);
    };
    navHooks.historyCleared = [this] {
        if (m_host)
            m_host->clearHistory();
    };
    navHooks.homeShown = [this] { refreshAgenda(false); };
    m_nav = new ShHomeNav(allPages(), std::move(navHooks), this);
    connect(m_nav, &ShHomeNav::pageChanged, this, &ShHomeModel::pageChanged);
    connect(m_nav, &ShHomeNav::navChanged, this, &ShHomeModel::navChanged);
    connect(m_nav, &ShHomeNav::visitsChanged, this, &ShHomeModel::visitsChanged);
    connect(m_nav, &ShHomeNav::railChanged, this, &ShHomeModel::railChanged);
    m_clock = new ShHomeClock(m_deps.now, this);
    connect(m_clock, &ShHomeClock::timeChanged, this, &ShHomeModel::clockTimeChanged);
    connect(m_clock, &ShHomeClock::dateChanged, this, &ShHomeModel::clockDateChanged);
    connect(m_clock, &ShHomeClock::todayDayChanged, this, &ShHomeModel::todayDayChanged);
    connect(m_clock, &ShHomeClock::second, this, &ShHomeModel::tickClock);
    m_agendaItemsModel = new ShListModel(agendaRoles(), "id", this);
    m_agendaDayModel = new ShListModel(agendaRoles(), "id", this);
    m_searchModel = new ShListModel({"id", "title", "sub", "glyph", "page", "meetingId", "group", "header", "right",
                                     "recId", "wbId", "url"},
                                    "id", this);
    connect(this, &ShHomeModel::agendaItemsChanged, this, &ShHomeModel::publishAgenda);
    connect(this, &ShHomeModel::agendaChanged, this, &ShHomeModel::publishAgenda);
    connect(this, &ShHomeModel::searchTextChanged, this, &ShHomeModel::refreshSearchResults);
    connect(this, &ShHomeModel::agendaItemsChanged, this, &ShHomeModel::refreshSearchResults);
    loadPrefs();
    // After the change that caused the signal has been stored, as a task of its own.
    QPointer<ShHomeModel> self(this);
    m_settingsWatch = connect(&SettingsStore::shared(), &SettingsStore::changed, this, [self] {
        ShMain::run([self] {
            if (self)
                self->settingsChanged();
        });
    });
}

ShHomeModel::~ShHomeModel() = default;

void ShHomeModel::setHost(ShHomeHost *host)
{
    m_host = host;
}

QString ShHomeModel::notesUrl()
{
    return QStringLiteral(TANDRO_WEB_BASE "/notes");
}

ShHomeModel &ShHomeModel::shared()
{
    static ShHomeModel *instance = new ShHomeModel(nullptr);
    return *instance;
}

ShHomeModel *ShHomeModel::create(QQmlEngine *, QJSEngine *)
{
    ShHomeModel *m = &shared();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

// ---- Sign-in, sign-out and preferences

void ShHomeModel::onSignedIn(const QJsonObject &me)
{
    ++m_signInGen;
    const QString email = text(me, "email");
    QString name = text(me, "name");
    if (name.isEmpty())
        name = email;

    QString orgName;
    QString orgRole;
    QString orgId;
    const QJsonValue org = me.value(QLatin1String("activeOrg"));
    if (org.isObject()) {
        const QJsonObject o = org.toObject();
        orgName = text(o, "brandName");
        if (orgName.isEmpty())
            orgName = text(o, "name");
        orgRole = text(o, "role");
        orgId = text(o, "id"); // only text ids are taken
    }
    AppState &app = AppState::shared();
    app.setOrgId(orgId);
    app.setOrgName(orgName);
    app.setOrgRole(orgRole);
    setMe(name, email, text(me, "avatarUrl"), orgName, orgRole);

    loadPrefs();
    if (m_host)
        m_host->resetMeetingsPage();
    m_nav->reset();
    clearAgenda();
    m_agendaFrom.reset();
    m_agendaTo.reset();
    setPmi(std::nullopt);
    setHint(QString(), ShSeverity::Informational);
    setActOpen(false);

    loadRailOrder();
    loadClockBg();
    startClock();
    loadPersonalMeeting();
    refreshAgenda(true);
    if (m_host)
        m_host->startServices();
}

void ShHomeModel::onSignedOut()
{
    ++m_signInGen;
    ++m_agendaGen;
    setMe(QString(), QString(), QString(), QString(), QString());
    setPmi(std::nullopt);
    clearAgenda();
    m_nav->reset();
    setJoinOpen(false);
    setHint(QString(), ShSeverity::Informational);
    setSearchText(QString());
    setActOpen(false);
    if (m_host)
        m_host->resetMeetingsPage();
    AppState &app = AppState::shared();
    app.setOrgId(QString());
    app.setOrgName(QString());
    app.setOrgRole(QString());
    if (m_host)
        m_host->stopServices();
}

void ShHomeModel::signedIn()
{
    const AppState &app = AppState::shared();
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

void ShHomeModel::loadPrefs()
{
    const ShHomePrefs::Home home = ShHomePrefs::readHome(ShHomePrefs::read(homeFile()));
    setPresenceValue(home.presence);
    if (m_notesSeen != home.notesSeen) {
        m_notesSeen = home.notesSeen;
        emit notesSeenChanged();
    }
    setAgendaDocked(home.agendaDocked);

    SettingsStore &settings = SettingsStore::shared();
    ShHomePrefs::migrateDevices(settings, devicesFile());
    setStartWithVideo(settings.boolValue(ShHomePrefs::kStartWithVideo, false));
    setUsePmi(settings.boolValue(ShHomePrefs::kUsePmi, true));
    setRecentIds(ShHomePrefs::parseRecentIds(settings.stringValue(ShHomePrefs::kRecentIds, QString())));
    loadRailOrder();
}

void ShHomeModel::settingsChanged()
{
    const SettingsStore &settings = SettingsStore::shared();
    const bool video = settings.boolValue(ShHomePrefs::kStartWithVideo, false);
    if (video != m_startWithVideo) {
        setStartWithVideo(video);
        mirrorDevicesFile();
    }
    m_nav->followSettings();
}

void ShHomeModel::saveHomePrefs()
{
    ShHomePrefs::saveHome(homeFile(), {m_presence->value(), m_notesSeen, m_agendaDocked});
}

void ShHomeModel::saveDevicePrefs()
{
    SettingsStore &settings = SettingsStore::shared();
    if (settings.boolValue(ShHomePrefs::kStartWithVideo, false) != m_startWithVideo)
        settings.set(ShHomePrefs::kStartWithVideo, QJsonValue(m_startWithVideo));
    if (settings.boolValue(ShHomePrefs::kUsePmi, true) != m_usePmi)
        settings.set(ShHomePrefs::kUsePmi, QJsonValue(m_usePmi));
    const QString joined = m_recentIds.join(u',');
    if (joined != settings.stringValue(ShHomePrefs::kRecentIds, QString())) {
        settings.set(ShHomePrefs::kRecentIds,
                     joined.isEmpty() ? std::nullopt : std::optional<QJsonValue>(QJsonValue(joined)));
    }
    mirrorDevicesFile();
}

void ShHomeModel::mirrorDevicesFile()
{
    ShHomePrefs::mirrorStartWithVideo(devicesFile(), m_startWithVideo);
}

void ShHomeModel::toggleCalendar()
{
    if (m_actOpen) {
        setActOpen(false);
        setAgendaDocked(true);
    } else {
        setAgendaDocked(!m_agendaDocked);
    }
    saveHomePrefs();
    if (m_agendaDocked && AppState::shared().token())
        refreshAgenda(false);
}

void ShHomeModel::setMe(const QString &name, const QString &email, const QString &avatar, const QString &orgName,
                        const QString &orgRole)
{
    if (m_meName == name && m_meEmail == email && m_meAvatarUrl == avatar && m_meOrgName == orgName &&
        m_meOrgRole == orgRole)
        return;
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

void ShHomeModel::setRecentIds(const QStringList &ids)
{
    if (m_recentIds == ids)
        return;
    m_recentIds = ids;
    emit recentIdsChanged();
}

void ShHomeModel::setHint(const QString &text, ShSeverity::Kind severity)
{
    m_hintText = text;
    m_hintSeverity = severity;
    emit hintChanged();
}

void ShHomeModel::setHintAnnounced(const QString &text, ShSeverity::Kind severity)
{
    setHint(text, severity);
    ShA11y::say(text);
}

void ShHomeModel::setJoinOpen(bool open)
{
    if (m_joinOpen == open)
        return;
    m_joinOpen = open;
    emit joinOpenChanged();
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
    return m_meOrgRole == QLatin1String("OWNER") || m_meOrgRole == QLatin1String("ADMIN") ||
           m_meOrgRole == QLatin1String("TEACHER");
}

bool ShHomeModel::isAdmin() const
{
    return m_meOrgRole == QLatin1String("OWNER") || m_meOrgRole == QLatin1String("ADMIN");
}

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

QVariantList ShHomeModel::railPageMaps() const
{
    QVariantList out;
    for (const ShRailPage &p : railPages())
        out.append(pageMap(p));
    return out;
}

QVariantList ShHomeModel::morePageMaps() const
{
    QVariantList out;
    for (const ShRailPage &p : morePages())
        out.append(pageMap(p));
    return out;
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

void ShHomeModel::setPresence(int presence)
{
    setPresenceValue(presence);
}

void ShHomeModel::setPresence(int value, int dndMinutes)
{
    m_presence->choose(value, dndMinutes, m_deps.now());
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

void ShHomeModel::showHelp(bool signedOut)
{
    const QString key = signedOut ? kSignInAssistant : kHomeAssistant;
    SettingsStore &settings = SettingsStore::shared();
    if (!settings.boolValue(key, signedOut)) {
        settings.set(key, QJsonValue(true));
        TdxLog::line(QStringLiteral("signin2: assistant docked"));
    }
    ++m_helpTick;
    emit helpTickChanged();
    ++m_helpFocusTick;
    emit helpFocusTickChanged();
}

void ShHomeModel::toggleHelp(bool signedOut)
{
    const QString key = signedOut ? kSignInAssistant : kHomeAssistant;
    SettingsStore &settings = SettingsStore::shared();
    const bool was = settings.boolValue(key, signedOut);
    settings.set(key, QJsonValue(!was));
    TdxLog::line(was ? QStringLiteral("signin2: assistant closed") : QStringLiteral("signin2: assistant docked"));
    ++m_helpTick;
    emit helpTickChanged();
    if (!was) {
        ++m_helpFocusTick;
        emit helpFocusTickChanged();
    }
}

void ShHomeModel::openNotes()
{
    ShSystem::open(notesUrl());
    if (!m_notesSeen) {
        m_notesSeen = true;
        emit notesSeenChanged();
        saveHomePrefs();
    }
}

void ShHomeModel::copy(const QString &text, const QString &note)
{
    Pasteboard::shared().setText(text);
    setHintAnnounced(note, ShSeverity::Informational);
}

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
    for (const ShAgendaItem &item : m_agendaItems) {
        if (hits.size() >= kSearchCap)
            break;
        const QString title = item.topic.isEmpty() ? QStringLiteral("Meeting") : item.topic;
        if (!title.toLower().contains(q) && !item.idFormatted.contains(q) && !item.meetingId.contains(q))
            continue;
        SearchHit hit;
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

void ShHomeModel::shotSample(const QString &name, const QString &email, const QString &orgName, const QString &role,
                             const QList<ShAgendaItem> &items, const std::optional<ShPmi> &pmi)
{
    ++m_signInGen;
    ++m_agendaGen;
    setMe(name, email, QString(), orgName, role);
    m_nav->shotReset();
    setPresenceValue(kAvailable);
    m_agendaOffset = 0;
    m_agendaItems = items;
    m_agendaError.clear();
    m_agendaLoading = false;
    m_agendaOk = true;
    // Every later unforced refresh finds its window loaded and keeps the sample.
    m_agendaFrom = distantPast();
    m_agendaTo = distantFuture();
    emit agendaItemsChanged();
    emit agendaChanged();
    setAgendaDocked(false);
    setActOpen(false);
    setPmi(pmi);
    setHint(QString(), ShSeverity::Informational);
    setJoinOpen(false);
    startClock();
}

// ---- The agenda

void ShHomeModel::refreshAgenda(bool force)
{
    if (!AppState::shared().token())
        return;
    const QDateTime now = m_deps.now();
    const QDateTime day = ShDates::dayStart(m_agendaOffset, now);
    const QDateTime next = ShDates::dayStart(m_agendaOffset + 1, now);
    if (!force && m_agendaFrom && m_agendaTo && day >= *m_agendaFrom && *m_agendaTo >= next)
        return;
    loadAgenda();
}

void ShHomeModel::loadAgenda()
{
    const int gen = ++m_agendaGen;
    const QDateTime now = m_deps.now();
    const QDateTime from = ShDates::dayStart(m_agendaOffset - 1, now);
    const QDateTime to = ShDates::dayStart(m_agendaOffset + 14, now);
    setAgendaState(true, m_agendaError, m_agendaOk);
    fetchAgenda(gen, m_signInGen, from, to);
}

QCoro::Task<void> ShHomeModel::fetchAgenda(int gen, int signInGen, QDateTime from, QDateTime to)
{
    QPointer<ShHomeModel> self(this);
    const std::function<bool()> current = [self, gen, signInGen] {
        return self && gen == self->m_agendaGen && signInGen == self->m_signInGen;
    };
    const ShAgendaAnswer got = co_await ShAgendaSource::fetch(from, to, current);
    if (!current())
        co_return; // a newer load, or a sign-out, took over
    const ShApiResult &answer = got.answer;
    const bool wholeTimeline = got.wholeTimeline;
    const std::optional<QJsonArray> list = answer.ok ? ShAgendaList::meetings(answer.body) : std::nullopt;
    if (!list) {
        const QString error = answer.status == 404 ? QString() : ShApi::errorMessage(answer, ShAgendaList::kFailed);
        if (!m_agendaItems.isEmpty()) {
            m_agendaItems.clear();
            emit agendaItemsChanged();
        }
        setAgendaState(false, error, false);
        co_return;
    }
    const QList<ShAgendaItem> items = ShAgendaList::items(*list);
    if (m_agendaItems != items) {
        m_agendaItems = items;
        emit agendaItemsChanged();
    }
    if (wholeTimeline) {
        m_agendaFrom = distantPast();
        m_agendaTo = distantFuture();
    } else {
        m_agendaFrom = from;
        m_agendaTo = to;
    }
    setAgendaState(false, QString(), true);
}

void ShHomeModel::setAgendaState(bool loading, const QString &error, bool ok)
{
    m_agendaLoading = loading;
    m_agendaError = error;
    m_agendaOk = ok;
    emit agendaChanged();
}

void ShHomeModel::clearAgenda()
{
    if (!m_agendaItems.isEmpty()) {
        m_agendaItems.clear();
        emit agendaItemsChanged();
    }
    m_agendaError.clear();
    m_agendaOk = false;
    emit agendaChanged();
}

void ShHomeModel::setAgendaItems(const QList<ShAgendaItem> &items)
{
    if (m_agendaItems == items)
        return;
    m_agendaItems = items;
    emit agendaItemsChanged();
    emit agendaChanged();
}

void ShHomeModel::setAgendaOffset(int offset)
{
    if (m_agendaOffset == offset)
        return;
    m_agendaOffset = offset;
    emit agendaChanged();
}

void ShHomeModel::agendaPick(const QDateTime &date)
{
    setAgendaOffset(ShDates::daysFrom(m_deps.now(), date));
    refreshAgenda(false);
}

QList<ShAgendaItem> ShHomeModel::agendaDay() const
{
    const QDateTime now = m_deps.now();
    return ShAgendaList::day(m_agendaItems, ShDates::dayStart(m_agendaOffset, now),
                             ShDates::dayStart(m_agendaOffset + 1, now));
}

void ShHomeModel::publishAgenda()
{
    QList<QVariantMap> all;
    for (const ShAgendaItem &item : std::as_const(m_agendaItems))
        all.append(ShAgendaList::toMap(item));
    m_agendaItemsModel->setRows(std::move(all));
    QList<QVariantMap> day;
    for (const ShAgendaItem &item : agendaDay())
        day.append(ShAgendaList::toMap(item));
    m_agendaDayModel->setRows(std::move(day));
}

void ShHomeModel::refreshSearchResults()
{
    QList<QVariantMap> rows;
    for (const SearchHit &hit : searchHits()) {
        rows.append({{QStringLiteral("id"), hit.id},
                     {QStringLiteral("title"), hit.title},
                     {QStringLiteral("sub"), hit.sub},
                     {QStringLiteral("glyph"), hit.glyph},
                     {QStringLiteral("page"), hit.page.value_or(-1)},
                     {QStringLiteral("meetingId"), hit.meetingId.value_or(QString())},
                     {QStringLiteral("group"), hit.group},
                     {QStringLiteral("header"), hit.header},
                     {QStringLiteral("right"), hit.right},
                     {QStringLiteral("recId"), hit.recId},
                     {QStringLiteral("wbId"), hit.wbId},
                     {QStringLiteral("url"), hit.url}});
    }
    m_searchModel->setRows(std::move(rows));
}

QString ShHomeModel::agendaHead() const
{
    return ShAgendaList::head(m_agendaOffset, ShDates::dayStart(m_agendaOffset, m_deps.now()));
}

QString ShHomeModel::agendaEmptyText() const
{
    return ShAgendaList::emptyText(m_agendaLoading, m_agendaError, m_agendaItems.isEmpty());
}

bool ShHomeModel::agendaEmptyIsNote() const
{
    return ShAgendaList::emptyIsNote(m_agendaLoading, m_agendaError, m_agendaItems.isEmpty());
}

// ---- The personal meeting room and new meetings

void ShHomeModel::setPmi(const std::optional<ShPmi> &pmi)
{
    if (m_pmi == pmi)
        return;
    m_pmi = pmi;
    emit pmiChanged();
}

QVariantMap ShHomeModel::pmiMap() const
{
    if (!m_pmi)
        return {};
    return {{QStringLiteral("meetingId"), m_pmi->meetingId}, {QStringLiteral("idFormatted"), m_pmi->idFormatted},
            {QStringLiteral("topic"), m_pmi->topic},         {QStringLiteral("joinUrl"), m_pmi->joinUrl},
            {QStringLiteral("invite"), m_pmi->invite},       {QStringLiteral("passcode"), m_pmi->passcode}};
}

void ShHomeModel::loadPersonalMeeting()
{
    fetchPersonal(m_signInGen);
}

QCoro::Task<void> ShHomeModel::fetchPersonal(int signInGen)
{
    QPointer<ShHomeModel> self(this);
    const ShApiResult answer = co_await ShApi::send(kGet, QStringLiteral("/meetings/personal"));
    if (!self || signInGen != m_signInGen)
        co_return;
    const std::optional<QJsonObject> o = answer.ok ? filledObject(answer.body) : std::nullopt;
    if (!o)
        co_return; // the room stays as it was; no message
    setPmi(ShPmi{text(*o, "meetingId"), text(*o, "meetingIdFormatted"), text(*o, "topic"), text(*o, "joinUrl"),
                 text(*o, "invite"), text(*o, "passcode")});
}

void ShHomeModel::setStartBusy(bool busy)
{
    if (m_startBusy == busy)
        return;
    m_startBusy = busy;
    emit startBusyChanged();
}

void ShHomeModel::newMeeting(bool shareAfterConnect)
{
    if (frontRunningMeeting() || m_startBusy)
        return;
    if (m_usePmi) {
        if (!m_pmi || m_pmi->meetingId.isEmpty()) {
            setHintAnnounced(kPmiLoading, ShSeverity::Informational);
            return;
        }
        const QString topic = m_pmi->topic.isEmpty() ? QStringLiteral("Personal meeting room") : m_pmi->topic;
        startClass(m_pmi->meetingId, topic, QStringLiteral("Meeting ID ") + m_pmi->idFormatted, shareAfterConnect);
        return;
    }
    setStartBusy(true);
    createMeeting(m_signInGen, shareAfterConnect);
}

QCoro::Task<void> ShHomeModel::createMeeting(int signInGen, bool share)
{
    QPointer<ShHomeModel> self(this);
    const ShApiResult answer = co_await ShApi::send(kPost, QStringLiteral("/meetings"), QJsonValue(QJsonObject()));
    if (!self)
        co_return;
    setStartBusy(false);
    if (signInGen != m_signInGen)
        co_return; // signed out (or another user signed in) meanwhile: no meeting for them
    const std::optional<QJsonObject> o = answer.ok ? filledObject(answer.body) : std::nullopt;
    if (!o) {
        setHintAnnounced(ShApi::errorMessage(answer, kNewMeetingFailed), ShSeverity::Warning);
        co_return;
    }
    QString topic = text(*o, "topic");
    if (topic.isEmpty())
        topic = QStringLiteral("Meeting");
    startClass(text(*o, "meetingId"), topic, QStringLiteral("Meeting ID ") + text(*o, "meetingIdFormatted"), share);
}

void ShHomeModel::startClass(const QString &code, const QString &topic, const QString &meta, bool share)
{
    if (frontRunningMeeting() || code.isEmpty())
        return;
    ShJoinHandoff::shareAfterConnect = share;
    ShJoinHandoff::passcode.clear();
    setHint(QString(), ShSeverity::Informational);
    MeetingJoin join;
    join.code = code;
    join.title = topic;
    join.displayName = m_meName;
    join.micOn = !SettingsStore::shared().boolValue(kJoinMuted, false);
    join.camOn = m_startWithVideo;
    join.asHost = true;
    join.shareOnConnect = share;
    join.meta = meta;
    TdxLog::line(QStringLiteral("home: starting meeting %1 as host").arg(formatMeetingId(code)));
    AppState::shared().setRoute(AppRoute::meeting(join));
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
    if (frontRunningMeeting())
        return;
    QString name = prefillName;
    if (name.isEmpty()) {
        name = AppState::shared().user() || !m_meName.isEmpty()
                   ? m_meName
                   : SettingsStore::shared().stringValue(kGuestName, QString());
    }
    const bool changed = !m_joinOpen || m_prefillId != prefillId || m_prefillName != name;
    m_prefillId = prefillId;
    m_prefillName = name;
    m_joinOpen = true;
    if (changed)
        emit joinOpenChanged();
}

std::optional<QString> ShHomeModel::joinGo(const QString &idText, const QString &name, bool noAudio, bool noVideo)
{
    const ShMeetingText::JoinInput input = parseJoinInput(idText);
    if (!input.ok)
        return kBadJoinInput;
    m_pendingName = !name.isEmpty() ? name : !m_meName.isEmpty() ? m_meName : QStringLiteral("Guest");
    SettingsStore &settings = SettingsStore::shared();
    if (!name.isEmpty() && !AppState::shared().user())
        settings.set(kGuestName, QJsonValue(name));
    m_pendingMicOn = !noAudio && !settings.boolValue(kJoinMuted, false);
    m_pendingCamOn = !noVideo;
    m_pendingJoinId = input.id;
    setJoinOpen(false);
    proceedJoin(input.pc);
    return std::nullopt;
}

QString ShHomeModel::joinGoMessage(const QString &idText, const QString &name, bool noAudio, bool noVideo)
{
    return joinGo(idText, name, noAudio, noVideo).value_or(QString());
}

bool ShHomeModel::joinFromLink(const QString &id, const QString &pwd, const QString &name)
{
    if (frontRunningMeeting())
        return true;
    const QString digits = onlyDigits(id);
    if (digits.size() != ShMeetingText::kIdDigits)
        return false;
    const SettingsStore &settings = SettingsStore::shared();
    const bool signedIn = AppState::shared().user().has_value();
    const bool preview = settings.boolValue(kShowPreview, true);
    const QString ruleA = !name.isEmpty() ? name : !m_meName.isEmpty() ? m_meName : QStringLiteral("Guest");

    QString chosen;
    if (signedIn) {
        if (pwd.isEmpty() && !preview)
            return false;
        chosen = ruleA;
    } else {
        if (pwd.isEmpty())
            return false;
        if (preview) {
            chosen = name; // the pre-join card asks for it
        } else {
            chosen = !name.isEmpty() ? name : settings.stringValue(kGuestName, QString());
            if (chosen.isEmpty())
                return false;
        }
    }
    setJoinOpen(false);
    m_pendingName = chosen;
    m_pendingMicOn = !settings.boolValue(kJoinMuted, false);
    m_pendingCamOn = true;
    m_pendingJoinId = digits;
    proceedJoin(pwd);
    return true;
}

void ShHomeModel::joinMeeting(const QString &id, const QString &passcode)
{
    if (frontRunningMeeting())
        return;
    m_pendingName = !m_meName.isEmpty() ? m_meName : QStringLiteral("Guest");
    m_pendingMicOn = !SettingsStore::shared().boolValue(kJoinMuted, false);
    m_pendingCamOn = m_startWithVideo;
    m_pendingJoinId = id;
    proceedJoin(passcode);
}

void ShHomeModel::proceedJoin(const QString &passcode)
{
    if (frontRunningMeeting())
        return;
    const QString digits = onlyDigits(m_pendingJoinId);
    if (digits.size() != ShMeetingText::kIdDigits) {
        setHintAnnounced(kBadMeetingId, ShSeverity::Warning);
        return;
    }
    setRecentIds(ShMeetingText::pushRecent(m_recentIds, digits));
    saveDevicePrefs();

    const QString formatted = formatMeetingId(digits);
    ShJoinHandoff::passcode = passcode;
    ShJoinHandoff::shareAfterConnect = false;
    MeetingJoin join;
    join.code = digits;
    join.displayName = m_pendingName;
    join.micOn = m_pendingMicOn;
    join.camOn = m_pendingCamOn;
    join.asHost = false;
    join.passcode = passcode;
    join.meta = QStringLiteral("Meeting ID ") + formatted;
    TdxLog::line(QStringLiteral("home: joining meeting %1").arg(formatted));
    AppState::shared().setRoute(AppRoute::meeting(join));
}

QVariantList ShHomeModel::recentMenu() const
{
    const auto row = [](const char *kind, const QString &text) {
        return QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("text"), text}};
    };
    if (m_recentIds.isEmpty())
        return {row("none", QStringLiteral("No recent meetings"))};
    QVariantList out;
    for (const QString &id : m_recentIds)
        out.append(row("id", formatMeetingId(id)));
    out.append(row("divider", QString()));
    out.append(row("clear", QStringLiteral("Clear history")));
    return out;
}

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

void ShHomeModel::startClock()
{
    setAgendaOffset(0);
    m_clock->start();
    tickClock();
}

void ShHomeModel::tickClock()
{
    const bool newDay = m_clock->tick();
    const QDateTime now = m_deps.now();
    if (m_presence->dndOver(now))
        setPresence(kAvailable, 0);
    if (newDay && AppState::shared().token()) {
        setAgendaOffset(0);
        emit agendaChanged(); // "today" moved under the same offset
        refreshAgenda(true);
    }
}

void ShHomeModel::setClockBg(const QImage &image, const QString &path)
{
    m_clockBg = image;
    m_clockBgSource = image.isNull() ? QUrl() : QUrl::fromLocalFile(path);
    emit clockBgChanged();
}

void ShHomeModel::loadClockBg()
{
    const std::optional<QString> file = ShClockBg::file();
    setClockBg(file ? QImage(*file) : QImage(), file.value_or(QString()));
}

void ShHomeModel::pickClockBg()
{
    const QString chosen = m_deps.chooseImage(QStringLiteral("Change background image"), ShClockBg::kExtensions);
    if (chosen.isEmpty())
        return;
    const QImage image(chosen);
    if (image.isNull())
        return; // the previous picture stays
    setClockBg(image, ShClockBg::adopt(chosen));
}

void ShHomeModel::clearClockBgFiles()
{
    ShClockBg::clear();
}

void ShHomeModel::removeClockBg()
{
    clearClockBgFiles();
    setClockBg(QImage(), QString());
}
