#pragma once
// The one task store: the signed-in user's tasks as the service sent them with the user's own
// changes laid over them at once, the Tasks page's state (view, order, search, open task,
// toast), the academy's people, and the edits on their way as debounced versioned saves.
// Main thread only.

#include "PgTask.h"
#include "PgTaskTimers.h"
#include "TdxPropertySignals.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class Pasteboard;
class QQmlEngine;
class QJSEngine;

struct PgTaskToast
{
    int seq = 0;
    QString text;
    bool ok = false;
    bool operator==(const PgTaskToast &) const = default;
};

// One task's edit on its way to the service.
struct PgTaskPending
{
    PgTask confirmed;
    bool dirty = false;
    bool inflight = false;
    std::shared_ptr<PgTaskWork> work;
};

class PgTasks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int sort READ sort WRITE setSort NOTIFY sortChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString openId READ openId NOTIFY openIdChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastTextChanged)
    Q_PROPERTY(bool toastOk READ toastOk NOTIFY toastOkChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen WRITE setSearchOpen NOTIFY searchOpenChanged)
    Q_PROPERTY(int focusSearch READ focusSearch NOTIFY focusSearchChanged)
    Q_PROPERTY(QString editTitle READ editTitle WRITE setEditTitle NOTIFY editTitleChanged)
    Q_PROPERTY(QString editNotes READ editNotes WRITE setEditNotes NOTIFY editNotesChanged)
    Q_PROPERTY(QString flash READ flash NOTIFY flashChanged)
    Q_PROPERTY(int panelKey READ panelKey NOTIFY panelKeyChanged)
    Q_PROPERTY(int focusTitle READ focusTitle NOTIFY focusTitleChanged)
    Q_PROPERTY(int focusNotes READ focusNotes NOTIFY focusNotesChanged)
    Q_PROPERTY(bool draftCommitted READ draftCommitted NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QString meId READ meId NOTIFY meIdChanged)
    Q_PROPERTY(QString meName READ meName NOTIFY meNameChanged)

public:
    static inline const QString kConflict = QStringLiteral("This task was changed by someone else");
    static inline const QString kOffline = QStringLiteral("You're offline. Please try again when you're back online.");
    static inline const QString kGone = QStringLiteral("This task no longer exists or you don't have access to it.");

    // No default constructor: QML then takes the shared store from create().
    // The clipboard is read at each copy: tests install their own.
    PgTasks(AppState &app, PgTaskTimers &timers, Pasteboard &(*pasteboard)(), QObject *parent = nullptr);
    ~PgTasks() override;
    static PgTasks &shared();
    static PgTasks *create(QQmlEngine *, QJSEngine *);

    const QList<PgTask> &tasks() const { return m_tasks; }
    const QList<PgTaskPerson> &people() const { return m_people; }
    const std::optional<PgTaskToast> &toast() const { return m_toast; }
    const PgTask &draft() const { return m_draft; }
    bool draftCommitted() const { return m_draftCommitted; }
    bool loaded() const { return m_loaded; }
    // A list came from the service since the last reset; a load that failed before that leaves
    // the views nothing to show but the failure.
    bool listed() const { return m_listed; }
    QString error() const { return m_error; }
    int view() const { return m_view; }
    void setView(int view);
    int sort() const { return m_sort; }
    void setSort(int sort);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString openId() const { return m_openId; }
    QString toastText() const { return m_toast ? m_toast->text : QString(); }
    bool toastOk() const { return m_toast && m_toast->ok; }
    bool refreshing() const { return m_refreshing; }
    bool searchOpen() const { return m_searchOpen; }
    void setSearchOpen(bool open);
    int focusSearch() const { return m_focusSearch; }
    Q_INVOKABLE void askSearchFocus();
    // The error bar's "Try again": the message goes and a new load starts.
    Q_INVOKABLE void retry();
    // The error bar's cross: the message goes, nothing reloads.
    Q_INVOKABLE void dismissError();
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString &text);
    QString editNotes() const { return m_editNotes; }
    void setEditNotes(const QString &text);
    QString flash() const { return m_flash; }
    int panelKey() const { return m_panelKey; }
    int focusTitle() const { return m_focusTitle; }
    int focusNotes() const { return m_focusNotes; }
    // Asks the detail pane to put the keyboard in the notes.
    Q_INVOKABLE void askNotesFocus();
    // Grows with every published change, for views that derive from the list.
    int revision() const { return m_revision; }
    bool hasPending(const QString &id) const { return m_pending.contains(id); }

    QString meId() const;
    QString meName() const;
    std::optional<PgTask> current() const;
    std::optional<PgTask> find(const QString &id) const;

    // Loading, people, toasts.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void reload();
    // The home's refresh button: shows the load running until it ends.
    Q_INVOKABLE void refresh();
    void load();
    Q_INVOKABLE void peopleLoad();
    void showToast(const QString &text, bool ok);
    void reset();

    // Editing, drafts and creation.
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void typed(bool title);
    Q_INVOKABLE void commitTitle(bool createIfNew);
    Q_INVOKABLE void commitNotes();
    Q_INVOKABLE void flushPanel();
    Q_INVOKABLE void setFocused(bool title, bool focused);
    void syncTexts();
    void edit(const std::function<void(PgTask &)> &change);
    void create(const PgTask &task);

    // Saves.
    void save(const PgTask &task);
    void applyLocal(const PgTask &task);
    void flush(const QString &id);

    // Actions: "done", "undone", "star", "unstar", "trash", "restore", "delete".
    Q_INVOKABLE void action(const QString &id, const QString &verb);
    Q_INVOKABLE void copyTaskText(const QString &id);
    // What the delete question's first button does: the task goes, and its pane closes.
    Q_INVOKABLE void deleteForever(const QString &id);

    // For the views: a typed line to a new task.
    Q_INVOKABLE void quickAdd(const QString &line);
    Q_INVOKABLE void setStatus(const QString &id, int status);
    Q_INVOKABLE void setPriority(int priority);
    // A pick in the pane's status ("status") or priority ("priority") menu: on the draft, or
    // saved on the open task when it changes anything. A status other than done drops the
    // completion time; the menu never stamps one.
    Q_INVOKABLE void setField(const QString &field, int value);
    Q_INVOKABLE void setDue(const QString &due);
    Q_INVOKABLE void addCheck(const QString &text);
    // A checklist row's item by its place and its text as drawn; a stale row changes nothing.
    Q_INVOKABLE void setCheckDone(int index, const QString &text, bool done);
    Q_INVOKABLE void removeCheckAt(int index, const QString &text);
    // Typed text replaces the item's; text that cleans to nothing removes it.
    Q_INVOKABLE void renameCheck(int index, const QString &text, const QString &typed);
    Q_INVOKABLE void assign(const QString &userId);
    Q_INVOKABLE void unassign(const QString &userId);
    Q_INVOKABLE void closePanel();

signals:
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void loadedChanged();
    TDX_PROPERTY_SIGNAL void errorChanged();
    TDX_PROPERTY_SIGNAL void viewChanged();
    TDX_PROPERTY_SIGNAL void sortChanged();
    TDX_PROPERTY_SIGNAL void queryChanged();
    TDX_PROPERTY_SIGNAL void openIdChanged();
    TDX_PROPERTY_SIGNAL void toastTextChanged();
    TDX_PROPERTY_SIGNAL void toastOkChanged();
    TDX_PROPERTY_SIGNAL void refreshingChanged();
    TDX_PROPERTY_SIGNAL void searchOpenChanged();
    TDX_PROPERTY_SIGNAL void editTitleChanged();
    TDX_PROPERTY_SIGNAL void editNotesChanged();
    TDX_PROPERTY_SIGNAL void flashChanged();
    TDX_PROPERTY_SIGNAL void panelKeyChanged();
    TDX_PROPERTY_SIGNAL void revisionChanged();
    TDX_PROPERTY_SIGNAL void meIdChanged();
    TDX_PROPERTY_SIGNAL void meNameChanged();
    // Requests to the views to move the keyboard focus.
    void focusTitleChanged();
    void focusNotesChanged();
    void focusSearchChanged();

private:
    std::optional<qsizetype> index(const QString &id) const;
    void publish();
    QCoro::Task<void> loadNow();
    QCoro::Task<void> peopleNow(int seq);
    void adoptCreated();
    QCoro::Task<void> createNow(QJsonObject body, int createSeq);
    QCoro::Task<void> patchNow(QString id, QJsonObject body);
    void patchAnswered(const QString &id, int status, bool ok, const QByteArray &body);
    QCoro::Task<void> sideAction(QString id, QString verb, PgTask prior, qsizetype at);
    void closeOpen();
    QString failText(int status, const QByteArray &body, const QString &fallback) const;
    PgTask newDraft() const;

    AppState &m_app;
    PgTaskTimers &m_timers;
    Pasteboard &(*m_pasteboard)();
    QList<PgTask> m_tasks;
    bool m_loaded = false;
    bool m_listed = false;
    QString m_error;
    int m_view = 0;
    int m_sort = 0;
    QString m_query;
    QString m_openId;
    QList<PgTaskPerson> m_people;
    std::optional<PgTaskToast> m_toast;
    bool m_refreshing = false;
    bool m_searchOpen = false;
    int m_focusSearch = 0;
    int m_panelKey = 0;
    PgTask m_draft;
    bool m_draftCommitted = false;
    QString m_editTitle;
    QString m_editNotes;
    QString m_flash;
    int m_focusTitle = 0;
    int m_focusNotes = 0;
    bool m_titleDirty = false;
    bool m_notesDirty = false;
    bool m_titleFocused = false;
    bool m_notesFocused = false;
    QHash<QString, PgTaskPending> m_pending;
    int m_loadSeq = 0;
    int m_peopleSeq = 0;
    bool m_loadAsked = false;
    int m_toastSeq = 0;
    int m_flashSeq = 0;
    PgTask m_createdSnapshot;
    QSet<QString> m_preIds;
    std::shared_ptr<PgTaskWork> m_idleWork;
    QString m_fetchedMeId;
    QString m_orgId;
    int m_revision = 0;
    // Raised by reset: answers to requests sent before it change nothing.
    int m_epoch = 0;
    int m_createSeq = 0;
    // The creation that the committed draft started.
    int m_draftCreate = 0;
    TdxPropertySignals m_propertySignals;
};
