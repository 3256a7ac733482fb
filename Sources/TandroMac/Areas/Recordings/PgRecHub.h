#pragma once
// The Recordings page's one model: the cloud recordings of the user (and, for owners and admins,
// of the whole academy, and those shared with the user), the page's filters and order, stars
// and last-viewed marks kept on this computer, opening a recording, the Trash and transcripts.
// One shared instance; main thread only.

#include "PgRecK.h"
#include "PgRecRow.h"
#include "ShRowModel.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QVariantList>

#include <functional>

class AppState;
class SettingsStore;

class PgRecHub : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadStateChanged)
    Q_PROPERTY(bool admin READ admin NOTIFY loadStateChanged)
    Q_PROPERTY(QString meName READ meName NOTIFY loadStateChanged)
    Q_PROPERTY(int chip READ chip WRITE setChip NOTIFY chipChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString creator READ creator WRITE setCreator NOTIFY creatorChanged)
    Q_PROPERTY(bool sortAsc READ sortAsc WRITE setSortAsc NOTIFY sortAscChanged)
    Q_PROPERTY(int nav READ nav WRITE setNav NOTIFY navChanged)
    // The highlighted entry of the page's navigation; 10 Search and 11 Home have no pane.
    Q_PROPERTY(int rail READ rail WRITE setRail NOTIFY railChanged)
    // The pane's tab: 0 cloud recordings, 1 transcripts, 2 recordings on this computer.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int assetsTab READ assetsTab WRITE setAssetsTab NOTIFY assetsTabChanged)
    Q_PROPERTY(int range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(bool mineOnly READ mineOnly WRITE setMineOnly NOTIFY mineOnlyChanged)
    Q_PROPERTY(QString trOpen READ trOpen WRITE setTrOpen NOTIFY trOpenChanged)
    Q_PROPERTY(int focusSearch READ focusSearch NOTIFY focusSearchChanged)
    Q_PROPERTY(bool hasTranscripts READ hasTranscripts NOTIFY listChanged)
    Q_PROPERTY(QAbstractItemModel *assets READ assetsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *transcripts READ transcriptsModel CONSTANT)
    Q_PROPERTY(QString openId READ openId WRITE setOpenId NOTIFY openIdChanged)
    Q_PROPERTY(QString error READ error NOTIFY loadStateChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(bool trashLoaded READ trashLoaded NOTIFY trashLoadedChanged)
    Q_PROPERTY(int rev READ rev NOTIFY listChanged)
    Q_PROPERTY(QStringList creators READ creators NOTIFY listChanged)
    Q_PROPERTY(int total READ total NOTIFY listChanged)
    // The rows the table shows, filtered and ordered; roles are the row's fields plus "starred".
    Q_PROPERTY(QAbstractItemModel *shown READ shownModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *trash READ trashModel CONSTANT)

public:
    static inline const QString kLoadFailed = QStringLiteral("Couldn't load recordings. Try again.");

    // Where a recording opens and a link is copied; the app's for the shared page.
    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual void openPlayer(const PgRecRow &row) = 0;
        virtual void openUrl(const QString &url) = 0;
        virtual void copy(const QString &text) = 0;
    };

    // The shell's visit history; the composition root hands it over.
    static void setVisits(PgRecVisits *visits);

    // deps and the hubs outlive the page.
    PgRecHub(Deps &deps, const AppState &app, SettingsStore &settings, QObject *parent = nullptr);
    static PgRecHub &shared();
    static PgRecHub *create(QQmlEngine *, QJSEngine *);

    const QList<PgRecRow> &rows() const { return m_rows; }
    QList<PgRecRow> visibleRows() const;
    bool loaded() const { return m_loaded; }
    bool admin() const { return m_admin; }
    int chip() const { return m_chip; }
    void setChip(int chip);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString creator() const { return m_creator; }
    void setCreator(const QString &creator);
    bool sortAsc() const { return m_sortAsc; }
    void setSortAsc(bool asc);
    QString openId() const { return m_openId; }
    void setOpenId(const QString &id);
    int nav() const { return m_nav; }
    // Showing the Trash fetches it again.
    void setNav(int nav);
    int tab() const { return m_tab; }
    // The transcripts tab only while a row has a transcript.
    void setTab(int tab);
    int rail() const { return m_rail; }
    void setRail(int rail);
    // A navigation entry picked: Search and Home show the meeting assets, Search focused.
    Q_INVOKABLE void pickNav(int id);
    Q_INVOKABLE void openTrash();
    int assetsTab() const { return m_assetsTab; }
    void setAssetsTab(int tab);
    int range() const { return m_range; }
    void setRange(int range);
    bool mineOnly() const { return m_mineOnly; }
    void setMineOnly(bool on);
    QString trOpen() const { return m_trOpen; }
    void setTrOpen(const QString &id);
    int focusSearch() const { return m_focusSearch; }
    // The lists' rows: the table's recordings, the assets' cards, the transcripts and the trash.
    struct ShownRow
    {
        PgRecRow rec;
        bool starred = false;
        QString label;
        QString title;
        QString creatorShown;
        QString agoText;
        QString viewedTip;
        QString hoverDate;
        QString clockText;
        QString key() const { return rec.id; }
        static inline const ShRowFields<ShownRow> fields{
            {"id", [](const ShownRow &r) { return r.rec.id; }},
            {"topic", [](const ShownRow &r) { return r.rec.topic; }},
            {"status", [](const ShownRow &r) { return r.rec.status; }},
            {"createdAt", [](const ShownRow &r) { return r.rec.createdAt; }},
            {"meetingNumber", [](const ShownRow &r) { return r.rec.meetingNumber; }},
            {"creatorName", [](const ShownRow &r) { return r.rec.creatorName; }},
            {"duration", [](const ShownRow &r) { return PgRecK::duration(r.rec.durationSec); }},
            {"day", [](const ShownRow &r) { return PgRecK::day(r.rec.createdAt); }},
            {"initials", [](const ShownRow &r) { return PgRecK::initials(r.rec.creatorName); }},
            {"mine", [](const ShownRow &r) { return r.rec.mine; }}, {"starred", &ShownRow::starred},
            {"playState", [](const ShownRow &r) { return PgRecK::playState(r.rec.status); }},
            {"label", &ShownRow::label}, {"title", &ShownRow::title},
            {"failed", [](const ShownRow &r) { return PgRecK::failed(r.rec.status); }},
            {"creatorShown", &ShownRow::creatorShown}, {"agoText", &ShownRow::agoText},
            {"viewedTip", &ShownRow::viewedTip}, {"hoverDate", &ShownRow::hoverDate},
            {"clockText", &ShownRow::clockText}
        };
        bool operator==(const ShownRow &) const = default;
    };
    struct AssetRow
    {
        QString id;
        QString title;
        QString group;
        QString times;
        QString host;
        QString badge;
        int playState = 0;
        QString lengthText;
        bool mine = false;
        QString key() const { return id; }
        static inline const ShRowFields<AssetRow> fields{
            {"id", &AssetRow::id}, {"title", &AssetRow::title}, {"group", &AssetRow::group},
            {"times", &AssetRow::times}, {"host", &AssetRow::host}, {"badge", &AssetRow::badge},
            {"playState", &AssetRow::playState}, {"lengthText", &AssetRow::lengthText},
            {"mine", &AssetRow::mine}
        };
        bool operator==(const AssetRow &) const = default;
    };
    struct TranscriptRow
    {
        QString id;
        QString title;
        QString label;
        QString creatorText;
        QString agoText;
        QString openedTip;
        bool mine = false;
        QString creatorName;
        QString key() const { return id; }
        static inline const ShRowFields<TranscriptRow> fields{
            {"id", &TranscriptRow::id}, {"title", &TranscriptRow::title}, {"label", &TranscriptRow::label},
            {"creatorText", &TranscriptRow::creatorText}, {"agoText", &TranscriptRow::agoText},
            {"openedTip", &TranscriptRow::openedTip}, {"mine", &TranscriptRow::mine},
            {"creatorName", &TranscriptRow::creatorName}
        };
        bool operator==(const TranscriptRow &) const = default;
    };
    struct TrashRow
    {
        QString id;
        QString topic;
        QString recorded;
        QString key() const { return id; }
        static inline const ShRowFields<TrashRow> fields{
            {"id", &TrashRow::id}, {"topic", &TrashRow::topic}, {"recorded", &TrashRow::recorded}
        };
        bool operator==(const TrashRow &) const = default;
    };

    ShRowModel<AssetRow> *assetsModel() const { return m_assets; }
    ShRowModel<TranscriptRow> *transcriptsModel() const { return m_trList; }

    // The has-transcript rule: the probe's ids once one succeeded, before that the status.
    bool hasTranscript(const PgRecRow &row) const;
    bool hasTranscripts() const;
    bool transcriptsKnown() const { return m_trKnown; }
    const QHash<QString, PgRecTrText> &trTexts() const { return m_trTexts; }
    // The open transcript's state and text, for the viewer.
    Q_INVOKABLE int trState(const QString &id) const;
    Q_INVOKABLE QString trText(const QString &id) const;
    // Opens the viewer of a row's transcript, noting the view and loading the text.
    Q_INVOKABLE void openTranscript(const QString &id);
    void ensureTranscript(const PgRecRow &row);
    Q_INVOKABLE void ensureTranscriptOf(const QString &id);
    Q_INVOKABLE void clearError();
    Q_INVOKABLE void retryTranscript(const QString &id);
    Q_INVOKABLE void copyText(const QString &text);
    // A row by id as the views show it (fields plus the detail's derived texts); empty when absent.
    Q_INVOKABLE QVariantMap rowInfo(const QString &id) const;
    // Probes in flight; tests wait for none.
    bool probing() const { return m_trProbing; }

    // The table's creator menu: "All creators", a separator and one entry per creator.
    Q_INVOKABLE QVariantList creatorEntries() const;
    Q_INVOKABLE QString creatorTip() const;
    // The table's empty state: title and line.
    Q_INVOKABLE QStringList tableEmpty() const;
    Q_INVOKABLE QString assetsEmptyLine() const;
    static QString creatorLabel(const PgRecRow &row);
    static QString creatorKey(const PgRecRow &row);

    Q_INVOKABLE int openMethod() const;
    // Recordings play in the app's own player, not the browser.
    Q_INVOKABLE bool playerOn() const;
    // The alert's text for changing the default open method to `method`; empty when unchanged.
    Q_INVOKABLE QString openMethodText(int method) const;
    Q_INVOKABLE void confirmOpenMethod(int method);

    // The rows' actions menu: titles, each with an action id the view hands back to menuAct.
    Q_INVOKABLE QVariantList rowMenu(const QString &id) const;
    Q_INVOKABLE void menuAct(const QString &id, int action);
    QString error() const { return m_error; }
    QString toast() const { return m_toast; }
    bool trashLoaded() const { return m_trashLoaded; }
    const QList<PgRecTrashItem> &trashItems() const { return m_trash; }
    int rev() const { return m_rev; }
    QStringList creators() const;
    int total() const { return int(m_rows.size()); }
    QString userId() const;
    QString meName() const;
    ShRowModel<ShownRow> *shownModel() const { return m_shown; }
    ShRowModel<TrashRow> *trashModel() const { return m_trashList; }

    Q_INVOKABLE void appear();
    QCoro::Task<void> load();
    Q_INVOKABLE void refresh();
    // Loads in flight; tests wait for none.
    int busy() const { return m_busy; }

    // From other pages: the player window, else the browser.
    Q_INVOKABLE void openRecording(const QString &id);
    // From the page's own rows: as above, except that the open method "tab" (or the player
    // switched off) opens the recording inside the page.
    // kind 0 from the list (an unplayable row does nothing unless it opens in the page), 2 from
    // the hover card (the browser opens any row), 1 from a meeting-assets card (an unplayable one
    // opens nothing).
    Q_INVOKABLE void activate(const QString &id, int kind = 0);
    Q_INVOKABLE QString link(const QString &id) const;
    Q_INVOKABLE void copyLink(const QString &id);
    Q_INVOKABLE bool isStarred(const QString &id) const;
    Q_INVOKABLE void setStarred(const QString &id, bool starred);
    Q_INVOKABLE QString lastViewed(const QString &id) const;
    Q_INVOKABLE void noteViewed(const QString &id);

    Q_INVOKABLE void loadTrash();
    // kind 0 recover, 1 delete for good, anything else move to the Trash.
    Q_INVOKABLE void trashAct(const QString &id, int kind);

    // One transcript: state 2 with its text, 3 when it could not be loaded, 4 when it has none.
    QCoro::Task<PgRecTrText> fetchTranscript(PgRecRow row);
    // The list of rows as the table orders and groups it at `now`.
    struct TableItem
    {
        PgRecRow row;
        qint64 key = 0;
        QString label;
    };
    QList<TableItem> tableItems(const QDateTime &now) const;
    QList<TableItem> transcriptItems(const QDateTime &now) const;
    struct AssetItem
    {
        PgRecRow row;
        QString group;
        QString times;
    };
    QList<AssetItem> assetItems(const QDateTime &now) const;

signals:
    void loadStateChanged();
    // The rows or what the lookups (isStarred, trState, openMethod, tableEmpty ...) answer;
    // the views read those through rev.
    void listChanged();
    void chipChanged();
    void queryChanged();
    void creatorChanged();
    void sortAscChanged();
    void navChanged();
    void railChanged();
    void tabChanged();
    void assetsTabChanged();
    void rangeChanged();
    void mineOnlyChanged();
    void trOpenChanged();
    void focusSearchChanged();
    void openIdChanged();
    void trashLoadedChanged();
    void toastChanged();

private:
    QCoro::Task<void> runTrashAct(QString id, int kind);
    void probeTranscripts();
    QCoro::Task<void> runProbe(bool admin, QString orgId);
    void fallBackFromTranscripts();
    void setTrashLoaded(bool on);
    void emitList();
    const PgRecRow *find(const QString &id) const;
    void openRow(const QString &id);
    QCoro::Task<void> runTrash();
    QCoro::Task<void> ensureMe();
    QCoro::Task<std::optional<QList<PgRecRow>>> loadList(QString path, bool paged);
    QString key(const QString &id) const;
    QHash<QString, QString> viewedMap() const;
    void showToast(const QString &text);
    void publish();

    Deps &m_deps;
    const AppState &m_app;
    SettingsStore &m_settings;
    ShRowModel<ShownRow> *m_shown = nullptr;
    ShRowModel<TrashRow> *m_trashList = nullptr;
    ShRowModel<AssetRow> *m_assets = nullptr;
    ShRowModel<TranscriptRow> *m_trList = nullptr;
    QList<PgRecRow> m_rows;
    QList<PgRecTrashItem> m_trash;
    bool m_loaded = false;
    bool m_admin = false;
    int m_chip = 0;
    QString m_query;
    QString m_creator;
    bool m_sortAsc = false;
    int m_nav = 0;
    int m_tab = 0;
    int m_rail = 0;
    int m_assetsTab = 0;
    int m_range = 0;
    bool m_mineOnly = false;
    QString m_trOpen;
    int m_focusSearch = 0;
    QHash<QString, PgRecTrText> m_trTexts;
    QSet<QString> m_trIds;
    bool m_trKnown = false;
    bool m_trProbing = false;
    int m_trProbeCount = -1;
    QString m_trProbeFirst;
    QString m_openId;
    QString m_error;
    QString m_toast;
    int m_toastSeq = 0;
    bool m_trashLoaded = false;
    bool m_trashBusy = false;
    bool m_trashAgain = false; // asked again while a list was under way: that list may be stale
    int m_rev = 0;
    int m_loadSeq = 0;
    int m_busy = 0;
    QString m_orgId;
    QString m_role;
    QString m_meId;
    QString m_meName;
    QString m_meFor; // the signed-in user the four values above were asked for
};
