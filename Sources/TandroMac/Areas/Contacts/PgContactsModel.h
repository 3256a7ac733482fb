#pragma once
// The academy's directory behind the Contacts page: the people with their role labels,
// departments and stars, the departments, the counts, the list choice, search and selection,
// the actions on one contact (star, meet, chat), teacher invitations and the page's info bar.
// Main thread only.

#include "PgApi.h"
#include "PgEnv.h"
#include "ShRowModel.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroTask>

struct PgContact
{
    Q_GADGET
    QML_VALUE_TYPE(pgContact)
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString roleLabel MEMBER roleLabel)
    Q_PROPERTY(QString department MEMBER department)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool starred MEMBER starred)
    Q_PROPERTY(bool chattable MEMBER chattable)

public:
    QString userId;
    QString name;
    QString roleLabel;
    QString department;
    QString email;
    bool starred = false;
    // A direct chat opens only with the academy's staff.
    bool chattable = true;

    QString subline() const;
    bool operator==(const PgContact &) const = default;
};

// Also a row of the departments list.
struct PgContactDept
{
    QString id;
    QString name;
    qint64 count = 0;
    QString key() const { return id; }
    static inline const ShRowFields<PgContactDept> fields{
        {"deptId", &PgContactDept::id},
        {"name", &PgContactDept::name}, {"members", &PgContactDept::count}
    };
    bool operator==(const PgContactDept &) const = default;
};

class AppState;
class Pasteboard;
class PgChatModel;
class ShPresenceFeed;

class PgContactsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString orgId READ orgId NOTIFY identityChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY identityChanged)
    Q_PROPERTY(int ownPresence READ ownPresence NOTIFY ownPresenceChanged)
    Q_PROPERTY(QString role READ role NOTIFY identityChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY identityChanged)
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY identityChanged)
    Q_PROPERTY(qint64 all READ all NOTIFY contactsChanged)
    Q_PROPERTY(int starredCount READ starredCount NOTIFY contactsChanged)
    Q_PROPERTY(qint64 company READ company NOTIFY contactsChanged)
    Q_PROPERTY(QAbstractItemModel *depts READ deptModel CONSTANT)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY viewChanged)
    Q_PROPERTY(QString dept READ dept WRITE setDept NOTIFY viewChanged)
    Q_PROPERTY(QString sel READ sel WRITE setSel NOTIFY viewChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY viewChanged)
    // The chosen contact; an empty userId while none is.
    Q_PROPERTY(PgContact selected READ selected NOTIFY viewChanged)
    Q_PROPERTY(bool selectedIsSelf READ selectedIsSelf NOTIFY viewChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString infoMsg READ infoMsg NOTIFY infoChanged)
    Q_PROPERTY(bool infoError READ infoError NOTIFY infoChanged)
    Q_PROPERTY(bool infoOpen READ infoOpen WRITE setInfoOpen NOTIFY infoChanged)

public:
    static inline const QString kNoAcademy =
        QStringLiteral("Contacts show the people in your academy. This account isn't part of an academy yet.");
    static inline const QString kNotLoaded = QStringLiteral("Your contacts could not be loaded.");
    static inline const QString kBadEmail = QStringLiteral("Enter a valid email address.");
    static constexpr int kEmailMax = 120;

    enum Roles { UserIdRole = Qt::UserRole + 1, NameRole, SublineRole, StarredRole, InitialsRole };

    // No default constructor: QML then takes the shared model from create().
    PgContactsModel(AppState &app, ShPresenceFeed &presence, PgChatModel &chats, Pasteboard &pasteboard,
                    QObject *parent);
    static PgContactsModel &shared();
    static PgContactsModel *create(QQmlEngine *, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString orgId() const { return m_orgId; }
    QString userId() const { return m_userId; }
    QString role() const { return m_role; }
    bool isAdmin() const { return PgApi::isAdminRole(m_role); }
    bool isOwner() const { return m_role == u"OWNER"; }
    const QList<PgContact> &contacts() const { return m_contacts; }
    const QList<PgContactDept> &depts() const { return m_depts; }
    ShRowModel<PgContactDept> *deptModel() const { return m_deptModel; }
    const QList<PgContact> &shown() const { return m_shown; }
    qint64 all() const { return m_all; }
    int starredCount() const { return m_starredCount; }
    qint64 company() const { return m_company; }
    int filter() const { return m_filter; }
    void setFilter(int filter);
    QString dept() const { return m_dept; }
    void setDept(const QString &dept);
    QString sel() const { return m_sel; }
    void setSel(const QString &sel);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    PgContact selected() const;
    bool selectedIsSelf() const { return !selected().userId.isEmpty() && selected().userId == m_userId; }
    bool loaded() const { return m_loaded; }
    QString infoMsg() const { return m_infoMsg; }
    bool infoError() const { return m_infoError; }
    bool infoOpen() const { return m_infoOpen; }
    void setInfoOpen(bool open);
    bool loading() const { return m_loading; }

    Q_INVOKABLE void onShow();
    QCoro::Task<> load();
    Q_INVOKABLE void info(const QString &message, bool error);
    QCoro::Task<> toggleStar(QString userId);
    QCoro::Task<> meet(QString userId);
    QCoro::Task<> chat(QString userId);
    // Empty on success, else the sentence for the invite form.
    QCoro::Task<QString> invite(QString email, bool admin);
    Q_INVOKABLE void star(const QString &userId);
    Q_INVOKABLE void meetNow(const QString &userId);
    Q_INVOKABLE void chatNow(const QString &userId);

    Q_INVOKABLE static QString initials(const QString &name);
    // The signed-in user's own dot: 3 "In a meeting" while a meeting runs, else the presence
    // (0 available, 1 away, 2 do not disturb; anything else counts as 0).
    static int presenceState(int presence, bool inMeeting);
    int ownPresence() const;
    Q_INVOKABLE static QColor presenceColor(int state);
    Q_INVOKABLE static QString presenceText(int state);
    Q_INVOKABLE static bool validEmail(const QString &email);
    // Sign-out: the next user starts with nothing of this one.
    void reset();

signals:
    void ownPresenceChanged();
    void identityChanged();
    void contactsChanged();
    void viewChanged();
    void loadedChanged();
    void infoChanged();
    // A direct chat with a contact was opened: the shell shows the chat page.
    void directChatOpened(const QString &dmId);

private:
    void refilter();
    void publishDepts();
    void setLoaded();
    void loadFailed(const QString &message);

    QList<PgContact> m_contacts;
    QList<PgContact> m_shown;
    QList<PgContactDept> m_depts;
    AppState &m_app;
    ShPresenceFeed &m_presence;
    PgChatModel &m_chats;
    Pasteboard &m_pasteboard;
    ShRowModel<PgContactDept> *m_deptModel = nullptr;
    QString m_orgId;
    QString m_userId;
    QString m_role;
    qint64 m_all = 0;
    int m_starredCount = 0;
    qint64 m_company = 0;
    int m_filter = 0;
    QString m_dept;
    QString m_sel;
    QString m_query;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_startBusy = false;
    QString m_infoMsg;
    bool m_infoError = false;
    bool m_infoOpen = false;
    QString m_loadError; // the bar's text from the last load that failed
    quint64 m_generation = 0;
};
