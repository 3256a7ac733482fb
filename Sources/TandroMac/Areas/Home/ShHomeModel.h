#pragma once
// The shell's central view model: the page shown with its history and the rail, who is signed
// in and their academy, presence, the home agenda, the personal meeting room, the home clock,
// the transient hint, the join dialog and the title-bar search; and every way into a meeting,
// each ending in a meeting route. One shared instance; main thread only. Its sections live in
// helpers it owns (ShHomeNav, ShHomePresence, ShHomeClock, ShHomeAgenda, ShHomeRooms, ShHomeJoin);
// the model keeps the interface QML and the other areas see.

#include "ShAgendaItem.h"
#include "ShRowModel.h"
#include "ShHomeAgenda.h"
#include "ShHomeJoinHooks.h"
#include "ShHomeNav.h"
#include "ShHomeRoomsHooks.h"
#include "ShPmi.h"
#include "ShRailPage.h"
#include "ShSeverity.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>


#include <functional>
#include <optional>

class QTimer;

class AppState;
class MeetingId;
class SettingsStore;
class ShHomeClock;
class ShHomeJoin;
class ShHomeRooms;
class ShPresenceFeed;
class ShHomeHost;
class ShHomePresence;

class ShHomeModel : public QObject,
                    private ShHomeNav::Hooks,
                    private ShHomeAgenda::Hooks,
                    private ShHomeRoomsHooks,
                    private ShHomeJoinHooks
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Pages, navigation and the rail.
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    // Why the Share screen tile cannot start a meeting; empty when it can.
    Q_PROPERTY(QString shareBlocked READ shareBlocked NOTIFY hostChanged)
    Q_PROPERTY(QList<int> openedPages READ openedPages NOTIFY pageChanged)
    Q_PROPERTY(QList<int> navHist READ navHist NOTIFY navChanged)
    Q_PROPERTY(int navPos READ navPos NOTIFY navChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY navChanged)
    Q_PROPERTY(QList<int> visits READ visits NOTIFY visitsChanged)
    Q_PROPERTY(QList<int> railFull READ railFull NOTIFY railChanged)
    Q_PROPERTY(QList<int> railMore READ railMore NOTIFY railChanged)
    Q_PROPERTY(QAbstractItemModel *railPages READ railPageModel CONSTANT)
    Q_PROPERTY(QList<int> railPageIds READ railPageIds NOTIFY railChanged)
    Q_PROPERTY(QAbstractItemModel *morePages READ morePageModel CONSTANT)
    // Who is signed in.
    Q_PROPERTY(QString meName READ meName NOTIFY meChanged)
    Q_PROPERTY(QString meEmail READ meEmail NOTIFY meChanged)
    Q_PROPERTY(QString meAvatarUrl READ meAvatarUrl NOTIFY meChanged)
    Q_PROPERTY(QString meOrgName READ meOrgName NOTIFY meChanged)
    Q_PROPERTY(QString meOrgRole READ meOrgRole NOTIFY meChanged)
    Q_PROPERTY(bool isTeacherPlus READ isTeacherPlus NOTIFY meChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY meChanged)
    // Presence, panels, help and notes.
    Q_PROPERTY(int presence READ presence WRITE setPresence NOTIFY presenceChanged)
    Q_PROPERTY(bool notesSeen READ notesSeen NOTIFY notesSeenChanged)
    Q_PROPERTY(bool agendaDocked READ agendaDocked NOTIFY agendaDockedChanged)
    Q_PROPERTY(bool actOpen READ actOpen WRITE setActOpen NOTIFY actOpenChanged)
    // Whether the assistant is docked in the page card, signed in (default off) and in the
    // sign-in window (default on).
    Q_PROPERTY(bool homeHelpDocked READ homeHelpDocked NOTIFY helpDockedChanged)
    Q_PROPERTY(bool signInHelpDocked READ signInHelpDocked NOTIFY helpDockedChanged)
    Q_PROPERTY(int helpFocusTick READ helpFocusTick NOTIFY helpFocusTickChanged)
    // Options of new meetings and joins.
    Q_PROPERTY(bool startWithVideo READ startWithVideo WRITE setStartWithVideo NOTIFY startWithVideoChanged)
    Q_PROPERTY(bool usePmi READ usePmi WRITE setUsePmi NOTIFY usePmiChanged)
    Q_PROPERTY(QStringList recentIds READ recentIds NOTIFY recentIdsChanged)
    Q_PROPERTY(QAbstractItemModel *recentMenu READ recentMenu CONSTANT)
    // The personal meeting room and starting meetings.
    Q_PROPERTY(bool hasPmi READ hasPmi NOTIFY pmiChanged)
    // Empty fields while the user has no personal room.
    Q_PROPERTY(ShPmi pmi READ pmiValue NOTIFY pmiChanged)
    Q_PROPERTY(bool startBusy READ startBusy NOTIFY startBusyChanged)
    // The agenda.
    Q_PROPERTY(int agendaOffset READ agendaOffset WRITE setAgendaOffset NOTIFY agendaChanged)
    // Roles of both agenda lists: id, iso, start, meetingId, topic, meta, durationMin, joinUrl,
    // idFormatted, hostName, passcode.
    Q_PROPERTY(QAbstractItemModel *agendaItems READ agendaItemsModel CONSTANT)
    Q_PROPERTY(bool agendaLoading READ agendaLoading NOTIFY agendaChanged)
    Q_PROPERTY(QString agendaError READ agendaError NOTIFY agendaChanged)
    Q_PROPERTY(bool agendaOk READ agendaOk NOTIFY agendaChanged)
    Q_PROPERTY(QAbstractItemModel *agendaDay READ agendaDayModel CONSTANT)
    Q_PROPERTY(QString agendaHead READ agendaHead NOTIFY agendaChanged)
    Q_PROPERTY(QString agendaEmptyText READ agendaEmptyText NOTIFY agendaChanged)
    Q_PROPERTY(bool agendaEmptyIsNote READ agendaEmptyIsNote NOTIFY agendaChanged)
    // The clock.
    Q_PROPERTY(QString clockTime READ clockTime NOTIFY clockTimeChanged)
    Q_PROPERTY(QString clockDate READ clockDate NOTIFY clockDateChanged)
    Q_PROPERTY(int todayDay READ todayDay NOTIFY todayDayChanged)
    Q_PROPERTY(bool hasClockBg READ hasClockBg NOTIFY clockBgChanged)
    Q_PROPERTY(QUrl clockBgSource READ clockBgSource NOTIFY clockBgChanged)
    // The hint, the join dialog and the search.
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)
    // Where a notice hangs over the main window (the meeting reminder), in the window's
    // coordinates; empty for none. Home keeps its controls out from under it.
    Q_PROPERTY(QRectF noticeRect MEMBER m_noticeRect NOTIFY noticeRectChanged)
    Q_PROPERTY(int hintSeverity READ hintSeverity NOTIFY hintChanged)
    // A lasting hint is the Home page's own: other pages do not carry it over their content.
    Q_PROPERTY(bool hintLasts READ hintLasts NOTIFY hintChanged)
    Q_PROPERTY(bool joinOpen READ joinOpen WRITE setJoinOpen NOTIFY joinOpenChanged)
    Q_PROPERTY(bool passOpen READ passOpen NOTIFY passOpenChanged)
    Q_PROPERTY(QString joinPrefillId READ joinPrefillId NOTIFY joinOpenChanged)
    Q_PROPERTY(QString joinPrefillName READ joinPrefillName NOTIFY joinOpenChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The hits for searchText; roles id, title, sub, glyph, page, meetingId, group, header, right,
    // recId, wbId, url (page -1 when the hit opens no page).
    Q_PROPERTY(QAbstractItemModel *searchResults READ searchResultsModel CONSTANT)

public:
    static constexpr int kHome = 0;
    static constexpr int kMeetings = 1;
    static constexpr int kRecordings = 2;
    static constexpr int kScheduler = 4;
    static constexpr int kContacts = 5;
    static constexpr int kWhiteboards = 6;
    static constexpr int kTasks = 7;
    static constexpr int kChat = 23;
    static constexpr int kAvailable = 0;
    static constexpr int kAway = 1;
    static constexpr int kDoNotDisturb = 2;
    static constexpr int kSearchCap = 30;
    static constexpr quint32 kMeetingGlyph = 0xE714;

    static const QString kBadJoinInput;
    static const QString kBadMeetingId;
    static const QString kPmiLoading;
    static const QString kNewMeetingFailed;

    using RailPage = ShRailPage;

    // One row of the title bar's search results.
    struct SearchHit
    {
        QString id; // unique within the list
        QString title;
        QString sub;
        quint32 glyph = 0;
        std::optional<int> page;
        std::optional<QString> meetingId;
        QString group;
        bool header = false; // the row opens a section
        QString right;
        QString recId;
        QString wbId;
        QString url;

        QString key() const { return id; }
        static inline const ShRowFields<SearchHit> fields{
            {"id", &SearchHit::id}, {"title", &SearchHit::title}, {"sub", &SearchHit::sub},
            {"glyph", &SearchHit::glyph}, {"page", [](const SearchHit &r) { return r.page.value_or(-1); }},
            {"meetingId", [](const SearchHit &r) { return r.meetingId.value_or(QString()); }},
            {"group", &SearchHit::group}, {"header", &SearchHit::header}, {"right", &SearchHit::right},
            {"recId", &SearchHit::recId}, {"wbId", &SearchHit::wbId}, {"url", &SearchHit::url}
        };
        bool operator==(const SearchHit &) const = default;
    };
    // A line of the recent-meetings menu: "none", "id", "divider" or "clear", keyed by its text,
    // since IDs are unique and so are the three fixed entries.
    struct RecentRow
    {
        QString kind;
        QString text;
        QString key() const { return text; }
        static inline const ShRowFields<RecentRow> fields{
            {"kind", &RecentRow::kind}, {"text", &RecentRow::text}
        };
        bool operator==(const RecentRow &) const = default;
    };

    // What the model reaches outside itself; the app's for the shared model, tests their own.
    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual QDateTime timeNow() const = 0;
        // A meeting window is open; bringing it forward.
        virtual bool meetingLive() const = 0;
        virtual void frontMeeting() = 0;
        // The open panel for a picture: `done` gets its path, or empty when cancelled, unless
        // `context` is gone by then.
        virtual void chooseImage(const QString &title, const QStringList &extensions, QObject *context,
                                 std::function<void(const QString &)> done) = 0;
        // The clipboard, the default application for a link and the screen reader.
        virtual void copyText(const QString &text) = 0;
        virtual void openUrl(const QString &url) = 0;
        virtual void announce(const QString &text) = 0;
    };

    // deps and the hubs outlive the model; QML takes the shared instance through create().
    ShHomeModel(Deps &deps, AppState &app, SettingsStore &settings, ShPresenceFeed &presenceFeed, QObject *parent);
    ~ShHomeModel() override;
    static ShHomeModel &shared();
    static ShHomeModel *create(QQmlEngine *, QJSEngine *);

    // What the model reaches in the areas above it; none leaves those calls out.
    void setHost(ShHomeHost *host);
    static inline const QString kShareNotBuilt = QStringLiteral("Not available in this version yet");
    QString shareBlocked() const;
    // The Meetings page's loaded meetings are not empty.
    bool meetingsListed() const;
    // The notes web page.
    static QString notesUrl();

    // Sign-in and sign-out. Every sign-in ends here with the whole GET /auth/me answer; every
    // sign-out and account change here.
    void onSignedIn(const QJsonObject &me);
    void onSignedOut();
    // The same for callers that hold only the app state's user and organisation.
    void signedIn();
    void signedOut();

    // Preferences: presence, notes seen and the docked agenda in home.json; the meeting options
    // and recent IDs in the settings (only changed values are written).
    Q_INVOKABLE void saveHomePrefs();
    Q_INVOKABLE void saveDevicePrefs();
    // Docks or undocks the agenda panel; an open activity panel gives way to it.
    Q_INVOKABLE void toggleCalendar();

    // The page table, in the default rail order; "Home" and its glyph for an id it lacks.
    static const QList<ShRailPage> &allPages();
    Q_INVOKABLE static QString pageLabel(int id);
    Q_INVOKABLE static quint32 pageGlyph(int id);
    bool isTeacherPlus() const;
    bool isAdmin() const;
    // Contacts need an academy, Scheduler a teacher, admin or owner.
    Q_INVOKABLE bool pageAllowed(int id) const override;

    // The allowed pages of the rail and of the More menu, in their orders.
    QList<ShRailPage> railPages() const;
    QList<ShRailPage> morePages() const;
    QList<int> railPageIds() const;
    ShRowModel<ShRailPage> *railPageModel() const { return m_railModel; }
    ShRowModel<ShRailPage> *morePageModel() const { return m_moreModel; }
    const QList<int> &railFull() const { return m_nav->railFull(); }
    const QList<int> &railMore() const { return m_nav->railMore(); }
    void loadRailOrder();
    // A page onto the rail before the visible page now at `slot` (after the last one beyond it).
    Q_INVOKABLE void railMove(int id, int slot);
    Q_INVOKABLE void railMoveToMore(int id);

    int page() const { return m_nav->page(); }
    const QList<int> &openedPages() const { return m_nav->openedPages(); }
    const QList<int> &navHist() const { return m_nav->navHist(); }
    int navPos() const { return m_nav->navPos(); }
    const QList<int> &visits() const { return m_nav->visits(); }
    // An empty list also empties the visit history.
    void setVisits(const QList<int> &visits);
    Q_INVOKABLE void navTo(int id);
    Q_INVOKABLE void navBack();
    Q_INVOKABLE void navForward();
    bool canGoForward() const { return m_nav->canGoForward(); }

    QString meName() const override { return m_meName; }
    QString meEmail() const { return m_meEmail; }
    QString meAvatarUrl() const { return m_meAvatarUrl; }
    QString meOrgName() const { return m_meOrgName; }
    QString meOrgRole() const { return m_meOrgRole; }

    // 0 available, 1 away, 2 do not disturb. Assigning it directly (idle detection) tells the
    // presence feed only; setPresence(value, dndMinutes) also saves it and times do-not-disturb.
    int presence() const;
    void setPresence(int presence);
    Q_INVOKABLE void setPresence(int value, int dndMinutes);
    std::optional<QDateTime> dndUntil() const;
    Q_INVOKABLE static QColor presenceColor(int value);

    bool notesSeen() const { return m_notesSeen; }
    bool agendaDocked() const { return m_agendaDocked; }
    bool calendarDocked() const { return m_agendaDocked; }
    bool actOpen() const { return m_actOpen; }
    void setActOpen(bool open);
    bool homeHelpDocked() const;
    bool signInHelpDocked() const;
    int helpFocusTick() const { return m_helpFocusTick; }
    Q_INVOKABLE void showHelp(bool signedOut);
    Q_INVOKABLE void toggleHelp(bool signedOut);
    Q_INVOKABLE void openNotes();
    // Puts the text on the pasteboard and confirms with the note, shown and spoken.
    Q_INVOKABLE void copy(const QString &text, const QString &note);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The results for the search text, afresh on each read: pages, agenda meetings, then the
    // search index's sections.
    QList<SearchHit> searchHits() const;
    ShRowModel<SearchHit> *searchResultsModel() const { return m_searchModel; }
    // The search index changed under the same text.
    void refreshSearchResults();

    // Screenshot mode's sample state.
    void shotSample(const QString &name, const QString &email, const QString &orgName, const QString &role,
                    const QList<ShAgendaItem> &items, const std::optional<ShPmi> &pmi);
    void shotPage(int id);

    // The agenda: a 15-day window from the day before the selected day, loaded unless it
    // already covers the selected day.
    Q_INVOKABLE void refreshAgenda(bool force);
    Q_INVOKABLE void agendaPick(const QDateTime &date);
    int agendaOffset() const;
    void setAgendaOffset(int offset);
    // The loaded meetings, in the answer's order; empty before the first load.
    const QList<ShAgendaItem> &agendaItems() const;
    void setAgendaItems(const QList<ShAgendaItem> &items);
    bool agendaLoading() const;
    QString agendaError() const;
    bool agendaOk() const;
    std::optional<QDateTime> agendaFrom() const;
    std::optional<QDateTime> agendaTo() const;
    QList<ShAgendaItem> agendaDay() const;
    ShRowModel<ShAgendaItem> *agendaItemsModel() const;
    ShRowModel<ShAgendaItem> *agendaDayModel() const;
    QString agendaHead() const;
    QString agendaEmptyText() const;
    bool agendaEmptyIsNote() const;

    // The personal meeting room, none until loaded.
    const std::optional<ShPmi> &pmi() const;
    bool hasPmi() const;
    ShPmi pmiValue() const { return pmi().value_or(ShPmi()); }
    Q_INVOKABLE void loadPersonalMeeting();
    bool startBusy() const;
    // A meeting as host now: in the personal room, or a new instant meeting.
    Q_INVOKABLE void newMeeting(bool shareAfterConnect);
    Q_INVOKABLE void startClass(const QString &code, const QString &topic, const QString &meta, bool share);
    Q_INVOKABLE static QString inviteClip(const QString &link, const QString &meetingId, const QString &passcode);

    // The join flow. Every entry ends in one last step that sets the meeting route.
    static QString onlyDigits(const QString &text);
    Q_INVOKABLE static QString formatMeetingId(const QString &text);
    // The join dialog's ID grouped while typed (ShJoinHint reads it).
    Q_INVOKABLE static QString regroup(const QString &text);
    Q_INVOKABLE void openJoin(const QString &prefillId, const QString &prefillName);
    Q_INVOKABLE void closeJoin() { setJoinOpen(false); }
    // None when the join went ahead, else the message for the dialog.
    std::optional<QString> joinGo(const QString &idText, const QString &name, bool noAudio, bool noVideo);
    // joinGo for the dialog: the message, empty when the join went ahead.
    Q_INVOKABLE QString joinGoMessage(const QString &idText, const QString &name, bool noAudio, bool noVideo);
    // True when it took the link itself (a meeting is live, or the join started).
    bool joinFromLink(const MeetingId &id, const QString &pwd, const QString &name);
    // A listed meeting of somebody else, as attendee.
    Q_INVOKABLE void joinMeeting(const QString &id, const QString &passcode);

    bool startWithVideo() const override { return m_startWithVideo; }
    void setStartWithVideo(bool on);
    bool usePmi() const override { return m_usePmi; }
    void setUsePmi(bool on);
    const QStringList &recentIds() const { return m_recentIds; }
    void setRecentIds(const QStringList &ids);
    // The recent-IDs menu, rows of kind "none" | "id" | "divider" | "clear" and text.
    ShRowModel<RecentRow> *recentMenu() const { return m_recentModel; }
    // "Clear history": the list emptied and stored.
    Q_INVOKABLE void clearRecentIds();

    // The home clock: ticks once a second from the first sign-in on.
    QString clockTime() const;
    QString clockDate() const;
    int todayDay() const;
    int clockDayKey() const;
    // One tick: the texts, the end of a timed do-not-disturb, the date change.
    void tickClock();
    const QImage &clockBg() const { return m_clockBg; }
    bool hasClockBg() const { return !m_clockBg.isNull(); }
    QUrl clockBgSource() const { return m_clockBgSource; }
    Q_INVOKABLE void loadClockBg();
    Q_INVOKABLE void pickClockBg();
    Q_INVOKABLE void clearClockBgFiles();
    // The card's remove-background action: the files deleted and no picture.
    Q_INVOKABLE void removeClockBg();

    QString hintText() const { return m_hintText; }
    int hintSeverity() const { return m_hintSeverity; }
    bool hintLasts() const { return m_hintLasts; }
    // An empty text hides the hint. A shown hint goes when another page is shown, and after
    // kHintMs unless a newer one came, as the Meetings page's status line does; a lasting one
    // (a state of the app, not of an action) stays until closed or replaced.
    void setHint(const QString &text, ShSeverity::Kind severity, bool lasting = false);
    static constexpr int kHintMs = 3500;
    // The hint bar's close button.
    Q_INVOKABLE void clearHint() override { setHint(QString(), ShSeverity::Informational); }

    bool joinOpen() const;
    void setJoinOpen(bool open);
    // There is no passcode dialog: a meeting asks in its own passcode screen.
    bool passOpen() const { return false; }
    QString joinPrefillId() const;
    QString joinPrefillName() const;

signals:
    void hostChanged();
    void noticeRectChanged();
    void pageChanged();
    void navChanged();
    void visitsChanged();
    void railChanged();
    void meChanged();
    void presenceChanged();
    void notesSeenChanged();
    void agendaDockedChanged();
    void actOpenChanged();
    void helpDockedChanged();
    void helpFocusTickChanged();
    void startWithVideoChanged();
    void usePmiChanged();
    void recentIdsChanged();
    void pmiChanged();
    void startBusyChanged();
    void agendaChanged();
    void agendaItemsChanged();
    void clockTimeChanged();
    void clockDateChanged();
    void todayDayChanged();
    void clockBgChanged();
    void hintChanged();
    void joinOpenChanged();
    void passOpenChanged();
    void searchTextChanged();

private:
    void publishRail();
    void publishRecent();
    void loadPrefs();
    void settingsChanged();
    void mirrorDevicesFile();
    void setPresenceValue(int value);
    void setAgendaDocked(bool docked);
    void setMe(const QString &name, const QString &email, const QString &avatar, const QString &orgName,
               const QString &orgRole);
    void setHintAnnounced(const QString &text, ShSeverity::Kind severity) override;

    // True when a meeting runs; its window is then brought forward.
    bool frontRunningMeeting() override;
    void pageVisited(int id) override;
    void visitsCleared() override;
    void homeShown() override { refreshAgenda(false); }
    QDateTime now() const override { return m_deps.timeNow(); }
    int signInGen() const override { return m_signInGen; }
    bool anyoneSignedIn() const override;
    void joinedMeeting(const QString &digits) override;

    void startClock();
    void setClockBg(const QImage &image, const QString &path);

    Deps &m_deps;
    AppState &m_app;
    SettingsStore &m_settings;
    ShHomeHost *m_host = nullptr;
    ShRowModel<SearchHit> *m_searchModel = nullptr;
    ShRowModel<ShRailPage> *m_railModel = nullptr;
    ShRowModel<ShRailPage> *m_moreModel = nullptr;
    ShRowModel<RecentRow> *m_recentModel = nullptr;
    QMetaObject::Connection m_settingsWatch;

    ShHomeNav *m_nav = nullptr;

    QString m_meName;
    QString m_meEmail;
    QString m_meAvatarUrl;
    QString m_meOrgName;
    QString m_meOrgRole;

    ShHomePresence *m_presence = nullptr;
    bool m_notesSeen = false;
    bool m_agendaDocked = false;
    bool m_actOpen = false;
    int m_helpFocusTick = 0;

    bool m_startWithVideo = false;
    bool m_usePmi = true;
    QStringList m_recentIds;

    ShHomeAgenda *m_agenda = nullptr;
    ShHomeRooms *m_rooms = nullptr;
    ShHomeJoin *m_join = nullptr;
    int m_signInGen = 0;

    QImage m_clockBg;
    QUrl m_clockBgSource;
    ShHomeClock *m_clock = nullptr;

    QString m_hintText;
    QRectF m_noticeRect;
    int m_hintSeverity = ShSeverity::Informational;
    // The newest hint's number and the page it was shown on.
    int m_hintGen = 0;
    int m_hintPage = -1;
    bool m_hintLasts = false;
    QString m_searchText;
};
