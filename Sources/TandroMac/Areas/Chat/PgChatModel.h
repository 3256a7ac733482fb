#pragma once
// The whole state of the chat page and its service client: the academy, the conversation list
// and its sidebar, the open conversation with its rows, read marks and unread counts, the rail
// badge, sending, stars, archiving, people, channels, resources and link previews. One shared
// instance lives for the run; tests make fresh ones.

#include "PgApi.h"
#include "PgChatRecords.h"
#include "PgChatRows.h"
#include "PgChatSidebar.h"
#include "ShRowModel.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QVariantList>

#include <functional>

class AppState;
class Pasteboard;
class Workspace;
class PgChatKeys;
class SettingsStore;
class PgChatListFocus;

class PgChatModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("PgChatListFocus.h")
    Q_PROPERTY(bool contextOk READ contextOk NOTIFY contextChanged)
    Q_PROPERTY(bool showNew READ showNew NOTIFY contextChanged)
    Q_PROPERTY(bool manages READ manages NOTIFY contextChanged)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY contextChanged)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY listChanged)
    Q_PROPERTY(QString listNote READ listNote NOTIFY listChanged)
    Q_PROPERTY(QString listEmptyNote READ listEmptyNote NOTIFY listChanged)
    Q_PROPERTY(PgChatSidebar *sidebar READ sidebar CONSTANT)
    Q_PROPERTY(int selKind READ selKind NOTIFY selectionChanged)
    Q_PROPERTY(QString selId READ selId NOTIFY selectionChanged)
    Q_PROPERTY(QString curTitle READ curTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool curArchived READ curArchived NOTIFY selectionChanged)
    Q_PROPERTY(bool curPlatform READ curPlatform NOTIFY selectionChanged)
    Q_PROPERTY(int curMembers READ curMembers NOTIFY selectionChanged)
    Q_PROPERTY(bool starredNow READ starredNow NOTIFY selectionChanged)
    Q_PROPERTY(bool canPost READ canPost NOTIFY detailChanged)
    Q_PROPERTY(bool detailLoaded READ detailLoaded NOTIFY detailChanged)
    Q_PROPERTY(bool canArchive READ canArchive NOTIFY detailChanged)
    Q_PROPERTY(QString joinUrl READ joinUrl NOTIFY detailChanged)
    Q_PROPERTY(QString passcode READ passcode NOTIFY detailChanged)
    Q_PROPERTY(QString meetingIdText READ meetingIdText NOTIFY detailChanged)
    Q_PROPERTY(QString scheduledText READ scheduledText NOTIFY detailChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(PgChatRows *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY messagesChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY messagesChanged)
    Q_PROPERTY(QString composeText READ composeText WRITE setComposeText NOTIFY composeChanged)
    Q_PROPERTY(QString sendError READ sendError NOTIFY composeChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY composeChanged)
    Q_PROPERTY(bool retryPending READ retryPending NOTIFY composeChanged)
    Q_PROPERTY(int scrollTick READ scrollTick NOTIFY scrollRequested)
    Q_PROPERTY(QString scrollTarget READ scrollTarget NOTIFY scrollRequested)
    Q_PROPERTY(bool scrollTop READ scrollTop NOTIFY scrollRequested)
    Q_PROPERTY(bool atEnd READ atEnd WRITE setAtEnd NOTIFY atEndChanged)
    Q_PROPERTY(QString railBadgeText READ railBadgeText NOTIFY railBadgeChanged)
    Q_PROPERTY(bool resLoading READ resLoading NOTIFY resourcesChanged)
    Q_PROPERTY(QString resError READ resError NOTIFY resourcesChanged)
    Q_PROPERTY(QAbstractItemModel *resRecordings READ resRecordings CONSTANT)
    Q_PROPERTY(QAbstractItemModel *resLinks READ resLinks CONSTANT)
    Q_PROPERTY(int unfurlTick READ unfurlTick NOTIFY unfurlsChanged)
    Q_PROPERTY(PgChatKeys *keys READ keys CONSTANT)
    Q_PROPERTY(PgChatListFocus *listFocus READ listFocus CONSTANT)
    Q_PROPERTY(bool searchOpen READ searchOpen WRITE setSearchOpen NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(bool showPrivate READ showPrivate NOTIFY searchChanged)
    Q_PROPERTY(qreal messageSize READ messageSize NOTIFY textSizeChanged)

public:
    // No default parent: QML must take the shared instance from create().
    // The hubs outlive the model.
    // Links open in the workspace read at each use: tests install their own.
    PgChatModel(const AppState &app, SettingsStore &settings, Pasteboard &pasteboard, Workspace &(*workspace)(),
                QObject *parent);
    static PgChatModel &shared();
    static PgChatModel *create(QQmlEngine *, QJSEngine *);

    // The shortcuts and the history of opened conversations.
    PgChatKeys *keys() const { return m_keys; }
    // The keyboard cursor of the sidebar and which list has the keyboard.
    PgChatListFocus *listFocus() const { return m_listFocus; }
    Q_INVOKABLE void collapseAll();
    // Every section open again; empty ones the user opened stay open.
    Q_INVOKABLE void expandAll();
    // What the page opens and asks above the chat area; the app's wiring implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual bool appActive() const = 0;
        // The settings window on its chat page.
        virtual void openSettings() = 0;
        // A meeting's recording in the recordings page.
        virtual void openRecording(const QString &id) = 0;
    };
    // host outlives the model; without one the settings button is off and nothing opens.
    void setHost(Host *host)
    {
        m_host = host;
        emit contextChanged();
    }
    Q_INVOKABLE void openSettings();
    bool canOpenSettings() const { return m_host != nullptr; }
    // From the resources tab; an empty id opens nothing.
    Q_INVOKABLE void openRecording(const QString &id) const
    {
        if (!id.isEmpty() && m_host)
            m_host->openRecording(id);
    }
    void scrollTo(const QString &target, bool top) { requestScroll(target, top); }
    QString keysNewAt() const { return m_keysNewAt; }
    bool searchOpen() const { return m_searchOpen; }
    void setSearchOpen(bool open);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool showPrivate() const { return m_showPrivate; }
    // The search of the open meeting chat, and the owners' and admins' view of private messages.
    Q_INVOKABLE void runSearch();
    Q_INVOKABLE void closeSearch();
    Q_INVOKABLE void togglePrivate();

    QCoro::Task<> loadContext();
    QCoro::Task<> loadList();
    Q_INVOKABLE void open(int kind, const QString &id, bool platform);
    Q_INVOKABLE void showEmpty();
    Q_INVOKABLE void onShow();
    // Screenshot mode: the sample academy, its conversations and an open one.
    void fillShot();
    Q_INVOKABLE void onHide() { m_visible = false; }
    Q_INVOKABLE void tick(bool list);
    Q_INVOKABLE void toggleSection(int sec, bool empty);
    // A heading dropped above the section at `slot` of the shown ones (their count: at the end).
    Q_INVOKABLE void moveSection(int sec, int slot);
    // The keyboard's Left and Right on a sidebar entry: a heading's section closes or opens.
    Q_INVOKABLE void setSectionOpen(int entry, bool open);
    // The drop slot of a heading drag at `y`, from the headings' middles laid out so far (keyed
    // by section number); -1 for none.
    Q_INVOKABLE int dragSlot(int sec, qreal y, const QVariantMap &headingMids) const;
    // The section above which a drop at `slot` lands; -1 for none or the end.
    Q_INVOKABLE int slotSection(int slot) const;
    Q_INVOKABLE int shownSectionCount() const { return int(shownSections().size()); }
    QCoro::Task<> loadConversation(bool fresh);
    Q_INVOKABLE void loadOlderNow();
    QCoro::Task<> loadOlder();
    QCoro::Task<> send();
    Q_INVOKABLE void sendNow();
    Q_INVOKABLE void setArchivedNow(bool archived);
    QCoro::Task<> setArchived(bool archived);
    Q_INVOKABLE void toggleStarNow();
    QCoro::Task<> toggleStar();
    struct Members
    {
        QString error;
        int count = 0;
        QList<PgChatMember> items;
    };
    QCoro::Task<Members> loadMembers();
    QCoro::Task<Members> loadPeople();
    QCoro::Task<> openDm(QString userId);
    QCoro::Task<QString> createChannel(QString name);
    // For the views: the answer arrives through peopleLoaded / membersLoaded / channelDone.
    Q_INVOKABLE void askPeople();
    Q_INVOKABLE void askMembers();
    Q_INVOKABLE void openDmNow(const QString &userId);
    Q_INVOKABLE void createChannelNow(const QString &name);
    Q_INVOKABLE bool composeFits(int replaced, const QString &inserted) const;
    Q_INVOKABLE QVariantMap unfurlFor(const QString &url) const;
    // A link of a card or a resource, opened by the desktop; only web addresses.
    Q_INVOKABLE void openLink(const QString &url) const;
    // How a card's picture and the message text are drawn, from the accessibility settings.
    Q_INVOKABLE bool animatePicture(const QString &url) const;
    Q_INVOKABLE qreal messageTextSize() const;
    // The message text's size, followed as the setting changes.
    qreal messageSize() const { return m_messageSize; }
    QCoro::Task<> loadResources();
    QCoro::Task<> unfurl(QString url);

    void renderList();
    void renderMessages(bool scrollToEnd);
    void markRead(int kind, const QString &id, quint64 ticks);
    void maybeMarkRead(bool assumeBottom);
    Q_INVOKABLE void endSeen() { maybeMarkRead(false); }
    QCoro::Task<> postRead(int kind, QString id, QString messageId);
    void updateBadge();
    int unreadOf(const PgChatItem &item);
    void loadReads();

    static QList<PgChatMsg> parseMessages(const QJsonObject &answer);

    // Published state.
    bool contextOk() const { return m_contextOk; }
    bool showNew() const { return m_showNew; }
    bool manages() const { return PgApi::isAdminRole(m_role); }
    int filter() const { return m_filter; }
    void setFilter(int filter);
    QString listNote() const { return m_listNote; }
    QString listEmptyNote() const { return m_listEmptyNote; }
    PgChatSidebar *sidebar() { return &m_sidebar; }
    int selKind() const { return m_selKind; }
    QString selId() const { return m_selId; }
    const PgChatItem &cur() const { return m_cur; }
    QString curTitle() const;
    bool curArchived() const { return m_cur.archived; }
    bool curPlatform() const { return m_cur.platform; }
    int curMembers() const { return m_cur.members; }
    bool starredNow() const { return m_stars.contains(m_selId); }
    bool canPost() const { return m_canPost; }
    bool detailLoaded() const { return m_detailLoaded; }
    bool canArchive() const { return m_canArchive; }
    QString joinUrl() const { return m_joinUrl; }
    QString passcode() const { return m_passcode; }
    // The meeting's ID grouped for reading ("123 456 7890") when it has ten characters.
    QString meetingIdText() const;
    QString scheduledText() const;
    Q_INVOKABLE void copyJoinLink() const;
    int tab() const { return m_tab; }
    void setTab(int tab);
    PgChatRows *rows() { return &m_rows; }
    bool hasOlder() const { return !m_olderCursor.isEmpty(); }
    QString loadError() const { return m_loadError; }
    QString composeText() const { return m_composeText; }
    void setComposeText(const QString &text);
    QString sendError() const { return m_sendError; }
    bool sending() const { return m_sending; }
    bool retryPending() const { return !m_pendingClientId.isEmpty(); }
    int scrollTick() const { return m_scrollTick; }
    QString scrollTarget() const { return m_scrollTarget; }
    bool scrollTop() const { return m_scrollTopFlag; }
    bool atEnd() const { return m_atEnd; }
    void setAtEnd(bool atEnd);
    QString railBadgeText() const { return m_railBadgeText; }
    bool resLoading() const { return m_resLoading; }
    QString resError() const { return m_resError; }
    ShRowModel<PgChatResource> *resRecordings() const { return m_resRecordings; }
    ShRowModel<PgChatResource> *resLinks() const { return m_resLinks; }
    int unfurlTick() const { return m_unfurlTick; }

    // Read by the poller.
    const QList<PgChatItem> &items() const { return m_items; }
    bool visible() const { return m_visible; }
    QString orgId() const { return m_orgId; }
    QString meId() const { return m_meId; }
    QString meName() const { return m_meName; }
    quint64 readMark(const QString &key);
    const QList<PgChatMsg> &msgs() const { return m_msgs; }
    const QHash<QString, PgChatUnfurl> &unfurls() const { return m_unfurls; }
    bool appActive() const { return m_host ? m_host->appActive() : true; }
    // Whether the last list load got its first answer.
    bool lastListOk() const { return m_lastListOk; }
    bool listBusy() const { return m_listBusy; }
    // The rules' hook after every list load (the poller).
    void setAfterList(std::function<void(PgChatModel &)> after) { m_afterList = std::move(after); }
    // Each page a poll of the open conversation brought, with the ids held before it.
    using Polled = std::function<void(const QList<PgChatMsg> &, const QHash<QString, int> &, bool)>;
    void setOnPolled(Polled polled) { m_onPolled = std::move(polled); }

signals:
    void contextChanged();
    void listChanged();
    void selectionChanged();
    void detailChanged();
    void tabChanged();
    void messagesChanged();
    void composeChanged();
    void scrollRequested();
    void atEndChanged();
    void railBadgeChanged();
    void resourcesChanged();
    void unfurlsChanged();
    void searchChanged();
    void textSizeChanged();
    void peopleLoaded(const QString &error, const QVariantList &people);
    void membersLoaded(const QString &error, int count, const QVariantList &members);
    void channelDone(const QString &error);

private:
    struct SrvRow
    {
        int kind = 0;
        QString id;
        int unread = -1;
        quint64 readAt = 0;
        quint64 lastAt = 0;
    };
    static SrvRow srvRowOf(const QJsonObject &json, int kind, const QString &id, const QString &lastAt);
    void srvReplace(int kind, const QHash<QString, int> &counts, bool ok);
    QString messagesPath(const QString &cursor) const;
    QList<int> shownSections() const;
    QString convBase(int kind) const;
    void resetMessages();
    void requestScroll(const QString &target, bool top);
    QCoro::Task<> loadDetail();

    QString m_orgId, m_role, m_meId, m_meName;
    bool m_platform = false;
    bool m_contextOk = false;
    bool m_chatForbidden = false;
    quint32 m_ctxGen = 0;

    QList<PgChatItem> m_items;
    QSet<QString> m_stars;
    QSet<int> m_collapsed, m_openEmpty;
    int m_filter = 0;
    quint32 m_listGen = 0;
    bool m_listBusy = false;
    QString m_listError, m_listNote, m_listEmptyNote;
    bool m_showNew = false;
    PgChatSidebar m_sidebar;

    int m_selKind = -1;
    QString m_selId;
    PgChatItem m_cur;
    bool m_detailLoaded = false;
    bool m_canPost = true;
    bool m_canArchive = false;
    QString m_joinUrl, m_passcode, m_scheduledAt, m_meetingType, m_detailsMeetingId;
    int m_tab = 0;

    QString m_query;
    bool m_showPrivate = false;
    bool m_searchOpen = false;
    QString m_searchText;
    QList<PgChatMsg> m_msgs;
    QString m_olderCursor;
    bool m_olderLoaded = false;
    QString m_sig;
    quint32 m_convGen = 0;
    bool m_convBusy = false;
    bool m_sending = false;
    QString m_sendError, m_composeText, m_loadError;
    // The last unsent message and its id: sending the same text again retries under that id.
    QString m_pendingText, m_pendingClientId;
    PgChatRows m_rows;

    bool m_resLoading = false;
    QString m_resError;
    ShRowModel<PgChatResource> *m_resRecordings = nullptr;
    ShRowModel<PgChatResource> *m_resLinks = nullptr;

    int m_scrollTick = 0;
    QString m_scrollTarget;
    bool m_scrollTopFlag = false;
    QString m_keysNewAt;
    bool m_atEnd = true;
    bool m_visible = false;

    QHash<QString, quint64> m_readMap;
    bool m_readLoaded = false;
    quint64 m_openMark = 0;
    bool m_firstUnreadPending = false;

    QHash<QString, int> m_srvUnread;
    QSet<int> m_srvKinds;
    QHash<QString, QString> m_srvPosted;
    QSet<QString> m_srvMerged;
    bool m_srvReadMissing = false;

    QHash<QString, PgChatUnfurl> m_unfurls;
    int m_unfurlTick = 0;
    QString m_railBadgeText;
    Host *m_host = nullptr;
    std::function<void(PgChatModel &)> m_afterList;
    Polled m_onPolled;
    const AppState &m_app;
    SettingsStore &m_settings;
    Pasteboard &m_pasteboard;
    Workspace &(*m_workspace)();
    PgChatKeys *m_keys = nullptr;
    PgChatListFocus *m_listFocus = nullptr;
    qreal m_messageSize = 14.5;
    bool m_lastListOk = true;
};
