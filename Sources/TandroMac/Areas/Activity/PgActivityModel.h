#pragma once
// What happened lately for the signed-in user: finished or failed cloud recordings, changed
// notes, the user's meetings of the next day and tasks due, overdue or newly assigned, merged
// from four replies into one sorted list with per-user read marks. The rows it lists are the
// flyout's: the tab, the unread switch and the two filters, in the chosen order. Main thread only.

#include "PgActivityItem.h"
#include "PgEnv.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <QCoroTask>

#include <functional>

class AppState;
class PgRecHub;
class SettingsStore;
class Workspace;

class PgActivityModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY filtersChanged)
    Q_PROPERTY(bool unreadOnly READ unreadOnly WRITE setUnreadOnly NOTIFY filtersChanged)
    Q_PROPERTY(QString product READ product WRITE setProduct NOTIFY filtersChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY filtersChanged)
    Q_PROPERTY(bool sortOldest READ sortOldest WRITE setSortOldest NOTIFY filtersChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY itemsChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(bool readHidden READ readHidden NOTIFY shownChanged)
    Q_PROPERTY(bool filterHidden READ filterHidden NOTIFY shownChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    static constexpr int kIntervalMs = 60000;
    static constexpr int kReadCap = 500;
    static inline const QString kGone = QStringLiteral("This item is no longer available. It may have been deleted.");

    enum Roles { IdRole = Qt::UserRole + 1, KindRole, TitleRole, BodyRole, AgoRole, UnreadRole, SymbolRole };

    // No default constructor: QML then takes the shared model from create().
    // The hubs outlive the model.
    PgActivityModel(AppState &app, SettingsStore &settings, PgRecHub &recordings, Workspace &(*workspace)(),
                    QObject *parent);
    static PgActivityModel &shared();
    static PgActivityModel *create(QQmlEngine *, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PgActivityItem> &items() const { return m_items; }
    const QList<PgActivityItem> &shown() const { return m_shown; }
    bool loaded() const { return m_loaded; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    bool unreadOnly() const { return m_unreadOnly; }
    void setUnreadOnly(bool on);
    QString product() const { return m_product; }
    void setProduct(const QString &product);
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    bool sortOldest() const { return m_sortOldest; }
    void setSortOldest(bool oldest);
    int unreadCount() const;
    int itemCount() const { return int(m_items.size()); }
    bool readHidden() const;
    bool filterHidden() const;
    QString notice() const { return m_notice; }
    bool collecting() const { return m_collecting; }
    QTimer *timer() const { return m_timer.data(); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stopTimer();
    Q_INVOKABLE void collect();
    Q_INVOKABLE void markRead(const QString &id);
    Q_INVOKABLE void markAllRead();
    void open(const PgActivityItem &item);
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void closeNotice();
    // The flyout's Close and its "Notification settings".
    Q_INVOKABLE void closeFlyout();
    Q_INVOKABLE static void openSettings();
    // The filter flyout's sub-menus: (title, value, ticked) rows.
    Q_INVOKABLE QVariantList productChoices() const;
    Q_INVOKABLE QVariantList kindChoices() const;
    Q_INVOKABLE static QString kindTitle(const QString &kind);
    // Sign-out: no timer, no items, no badge.
    void signedOut();

    // The rows of one source's reply, as a collection makes them.
    QList<PgActivityItem> recordingItems(const PgEnv &env) const;
    QList<PgActivityItem> noteItems(const PgEnv &env) const;
    QList<PgActivityItem> meetingItems(const PgEnv &env, const QDateTime &now) const;
    QList<PgActivityItem> taskItems(const PgEnv &env, const QDateTime &now) const;
    // The whole list from the four replies (a failed one adds nothing), read marks applied, sorted.
    QList<PgActivityItem> merge(const PgEnv &recs, const PgEnv &notes, const PgEnv &agenda, const PgEnv &tasks,
                                const QDateTime &now) const;

    // Tests set the clock.
    void setClock(std::function<QDateTime()> clock);
    QDateTime now() const;
    QString userKey() const;

signals:
    void loadedChanged();
    void filtersChanged();
    void itemsChanged();
    void shownChanged();
    void noticeChanged();
    // For the shell: the bell's unread count after each change of the list or the read marks.
    void unreadCounted(int count);
    // For the shell: a task row was opened; it shows the task on the Tasks page.
    void taskOpened(const QString &taskId);
    // For the shell: the flyout's Close.
    void closeAsked();

private:
    QCoro::Task<> run();
    QCoro::Task<> openChecked(PgActivityItem item);
    void setItems(QList<PgActivityItem> items);
    void refilter();
    void badge();
    void setNotice(const QString &text);
    static bool startWithVideo();

    AppState &m_app;
    SettingsStore &m_settings;
    PgRecHub &m_recordings;
    Workspace &(*m_workspace)();
    QList<PgActivityItem> m_items;
    QList<PgActivityItem> m_shown;
    bool m_loaded = false;
    bool m_collecting = false;
    int m_tab = 0;
    bool m_unreadOnly = false;
    QString m_product;
    QString m_kind;
    bool m_sortOldest = false;
    QString m_notice;
    QPointer<QTimer> m_timer;
    std::function<QDateTime()> m_clock;
};
