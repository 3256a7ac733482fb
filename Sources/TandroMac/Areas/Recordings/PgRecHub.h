#pragma once
// The Recordings page's one model: the cloud recordings of the user (and, for owners and admins,
// of the whole academy, and those shared with the user), the page's filters and order, stars
// and last-viewed marks kept on this computer, opening a recording, the Trash and transcripts.
// One shared instance; main thread only.

#include "PgRecRow.h"
#include "ShListModel.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class PgRecHub : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool admin READ admin NOTIFY changed)
    Q_PROPERTY(int chip READ chip WRITE setChip NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString creator READ creator WRITE setCreator NOTIFY changed)
    Q_PROPERTY(bool sortAsc READ sortAsc WRITE setSortAsc NOTIFY changed)
    Q_PROPERTY(int nav READ nav WRITE setNav NOTIFY changed)
    // The pane's tab: 0 cloud recordings, 2 recordings on this computer.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString openId READ openId WRITE setOpenId NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(bool trashLoaded READ trashLoaded NOTIFY changed)
    Q_PROPERTY(int rev READ rev NOTIFY changed)
    Q_PROPERTY(QStringList creators READ creators NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // The rows the table shows, filtered and ordered; roles are the row's fields plus "starred".
    Q_PROPERTY(QAbstractItemModel *shown READ shownModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *trash READ trashModel CONSTANT)

public:
    static inline const QString kLoadFailed = QStringLiteral("Couldn't load recordings. Try again.");

    struct Deps
    {
        std::function<void(const PgRecRow &row)> openPlayer;
        std::function<void(const QString &url)> openUrl;
        std::function<void(const QString &text)> copy;
        static Deps live();
    };

    explicit PgRecHub(QObject *parent);
    explicit PgRecHub(Deps deps, QObject *parent = nullptr);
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
    void setTab(int tab);
    QString error() const { return m_error; }
    QString toast() const { return m_toast; }
    bool trashLoaded() const { return m_trashLoaded; }
    const QList<PgRecTrashItem> &trashItems() const { return m_trash; }
    int rev() const { return m_rev; }
    QStringList creators() const;
    int total() const { return int(m_rows.size()); }
    QString userId() const;
    QString meName() const;
    ShListModel *shownModel() const { return m_shown; }
    ShListModel *trashModel() const { return m_trashList; }

    Q_INVOKABLE void appear();
    QCoro::Task<void> load();
    Q_INVOKABLE void refresh();
    // Loads in flight; tests wait for none.
    int busy() const { return m_busy; }

    // From other pages: the player window, else the browser.
    Q_INVOKABLE void openRecording(const QString &id);
    // From the page's own rows: as above, except that the open method "tab" (or the player
    // switched off) opens the recording inside the page.
    Q_INVOKABLE void activate(const QString &id);
    Q_INVOKABLE QString link(const QString &id) const;
    Q_INVOKABLE void copyLink(const QString &id);
    Q_INVOKABLE bool isStarred(const QString &id) const;
    Q_INVOKABLE void setStarred(const QString &id, bool starred);
    Q_INVOKABLE QString lastViewed(const QString &id) const;
    Q_INVOKABLE void noteViewed(const QString &id);

    Q_INVOKABLE void loadTrash();
    // kind 0 recover, 1 delete for good, anything else move to the Trash.
    Q_INVOKABLE void trashAct(const QString &id, int kind);

    // The transcript's text, or none when the recording has none or it could not be loaded.
    QCoro::Task<std::optional<QString>> fetchTranscript(QString id);

signals:
    void changed();
    void toastChanged();

private:
    QCoro::Task<void> runTrashAct(QString id, int kind);
    QCoro::Task<void> runTrash();
    QCoro::Task<void> ensureMe();
    QCoro::Task<std::optional<QList<PgRecRow>>> loadList(QString path, bool paged);
    QString key(const QString &id) const;
    QHash<QString, QString> viewedMap() const;
    void showToast(const QString &text);
    void publish();

    Deps m_deps;
    ShListModel *m_shown = nullptr;
    ShListModel *m_trashList = nullptr;
    QList<PgRecRow> m_rows;
    QList<PgRecTrashItem> m_trash;
    bool m_loaded = false;
    bool m_admin = false;
    int m_chip = 0;
    QString m_query;
    QString m_creator;
    bool m_sortAsc = false;
    int m_nav = 1;
    int m_tab = 0;
    QString m_openId;
    QString m_error;
    QString m_toast;
    int m_toastSeq = 0;
    bool m_trashLoaded = false;
    bool m_trashBusy = false;
    int m_rev = 0;
    int m_loadSeq = 0;
    int m_busy = 0;
    QString m_orgId;
    QString m_role;
    QString m_meId;
    QString m_meName;
    QString m_meFor; // the signed-in user the four values above were asked for
};
