#pragma once
// What the Tasks page's views show, derived from the store on each change: the list of the
// selected view, the home overview's counts and sections, the open task's fields, the people
// to pick. Main thread; the section rules and texts are pure.

#include "TdxField.h"

#include "PgPal.h"
#include "PgTask.h"
#include "PgTaskEmpty.h"
#include "PgTaskRules.h"
#include "ShRowModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PgTasks;

// One assignee of the open task, and one item of its checklist.
struct PgTaskPersonView
{
    Q_GADGET
    QML_VALUE_TYPE(pgTaskPerson)
    // The name, else the address.
    TDX_FIELD(QString, id, {})
    TDX_FIELD(QString, name, {})
    TDX_FIELD(QString, realName, {})
    TDX_FIELD(QString, email, {})

    bool operator==(const PgTaskPersonView &) const = default;
};

struct PgTaskCheckView
{
    Q_GADGET
    QML_VALUE_TYPE(pgTaskCheck)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool done MEMBER done)

public:
    QString text;
    bool done = false;

    bool operator==(const PgTaskCheckView &) const = default;
};

// The open task's fields as the detail panel reads them: the list row's values under their
// role names, then what only the panel shows. `valid` is false while no task is open.
struct PgTaskCurrent
{
    Q_GADGET
    QML_VALUE_TYPE(pgTaskCurrent)
    TDX_FIELD(bool, valid, false)
    TDX_FIELD(QString, id, {})
    TDX_FIELD(bool, owner, false)
    TDX_FIELD(bool, meeting, false)
    TDX_FIELD(QString, meetingTip, {})
    TDX_FIELD(QString, checksTip, {})
    TDX_FIELD(int, dueKind, 0)
    TDX_FIELD(QString, dueTip, {})
    TDX_FIELD(QStringList, letters, {})
    TDX_FIELD(int, moreCount, 0)
    TDX_FIELD(QString, assignedTip, {})
    TDX_FIELD(QString, title, {})
    TDX_FIELD(bool, done, false)
    TDX_FIELD(bool, starred, false)
    TDX_FIELD(bool, trashed, false)
    TDX_FIELD(int, priority, 0)
    TDX_FIELD(QString, due, {})
    TDX_FIELD(bool, overdue, false)
    TDX_FIELD(QString, assignees, {})
    TDX_FIELD(QString, checks, {})
    TDX_FIELD(bool, canCheck, false)

    // The panel's own: the draft flag, the status and the due day's texts and raw day.
    TDX_FIELD(bool, isNew, false)
    TDX_FIELD(int, status, 0)
    TDX_FIELD(QString, dueText, {})
    TDX_FIELD(QString, dueRaw, {})
    TDX_FIELD(QString, dueRow, {})
    // The meeting it came from; the assignees (`full` at the cap) and the checklist.
    TDX_FIELD(QString, meetingId, {})
    TDX_FIELD(QString, meetingTopic, {})
    TDX_FIELD(bool, full, false)
    TDX_FIELD(QList<PgTaskPersonView>, people, {})
    TDX_FIELD(QList<PgTaskCheckView>, checklist, {})
    // Who made it, and what the user may change.
    TDX_FIELD(QString, ownerName, {})
    TDX_FIELD(bool, editAll, false)
    TDX_FIELD(bool, editStatus, false)
    TDX_FIELD(bool, viewOnly, false)
    TDX_FIELD(bool, assignee, false)
    // The line on who made it and when.
    TDX_FIELD(QString, footer, {})

    bool operator==(const PgTaskCurrent &) const = default;
};


// A task as a list row shows it; the open task's panel takes the same values up to `Section`.
// In the page's list, the first row of a run also names the run.
struct PgTaskRow
{
    enum Role { Id = Qt::UserRole, Owner, Meeting, MeetingTip, ChecksTip, DueKind, DueTip, Letters, MoreCount,
                AssignedTip, Title, Done, Starred, Trashed, Priority, Due, Overdue, Assignees, Checks, CanCheck,
                Section, SectionInk, SectionCount, SectionFirst };
    QString id;
    bool owner = false;
    bool meeting = false;
    QString meetingTip;
    QString checksTip;
    int dueKind = 0;
    QString dueTip;
    QStringList letters;
    int moreCount = 0;
    QString assignedTip;
    QString title;
    bool done = false;
    bool starred = false;
    bool trashed = false;
    int priority = 0;
    QString due;
    bool overdue = false;
    QString assignees;
    QString checks;
    bool canCheck = false;
    QString section;
    int sectionInk = 0;
    int sectionCount = 0;
    bool sectionFirst = false;

    QString key() const { return id; }
    static inline const ShRowFields<PgTaskRow> fields{
        {"id", &PgTaskRow::id}, {"owner", &PgTaskRow::owner}, {"meeting", &PgTaskRow::meeting},
        {"meetingTip", &PgTaskRow::meetingTip}, {"checksTip", &PgTaskRow::checksTip},
        {"dueKind", &PgTaskRow::dueKind}, {"dueTip", &PgTaskRow::dueTip}, {"letters", &PgTaskRow::letters},
        {"moreCount", &PgTaskRow::moreCount}, {"assignedTip", &PgTaskRow::assignedTip},
        {"title", &PgTaskRow::title}, {"done", &PgTaskRow::done}, {"starred", &PgTaskRow::starred},
        {"trashed", &PgTaskRow::trashed}, {"priority", &PgTaskRow::priority}, {"due", &PgTaskRow::due},
        {"overdue", &PgTaskRow::overdue}, {"assignees", &PgTaskRow::assignees},
        {"checks", &PgTaskRow::checks}, {"canCheck", &PgTaskRow::canCheck}, {"section", &PgTaskRow::section},
        {"sectionInk", &PgTaskRow::sectionInk}, {"sectionCount", &PgTaskRow::sectionCount},
        {"sectionFirst", &PgTaskRow::sectionFirst}
    };
    bool operator==(const PgTaskRow &) const = default;
};

// One named run of a list view's rows; `ink` 0 plain, 1 accent, 2 overdue.
struct PgTaskGroup
{
    QString name;
    int ink = 0;
    QList<PgTask> rows;
};

namespace PgTaskH {

// The home overview's sections, in the order of the list given.
QList<PgTask> overdue(const QList<PgTask> &tasks, const QString &today);
QList<PgTask> dueToday(const QList<PgTask> &tasks, const QString &today);
QList<PgTask> upcoming(const QList<PgTask> &tasks, const QString &today);
QString firstName(const QString &name);

} // namespace PgTaskH

class PgTaskPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("PgTasks.h")
    // The task store the view shows, set by whoever makes the model.
    Q_PROPERTY(PgTasks *store READ store WRITE setStore NOTIFY storeChanged)
    // The pages' palette the inks follow, set by the view; light without one.
    Q_PROPERTY(PgPal *pal READ pal WRITE setPal NOTIFY palChanged)
    Q_PROPERTY(QStringList viewTitles READ viewTitles CONSTANT)
    Q_PROPERTY(QStringList sortNames READ sortNames CONSTANT)
    // Each of these notifies only when its value changed, so views keep their delegates.
    // The shown view's rows, each a task's row with its section's name, ink, count and first flag.
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(PgTaskCounts counts READ counts NOTIFY countsChanged)
    // Rows of "title", "count" and "tasks", a list of the section's first five task rows.
    Q_PROPERTY(QAbstractItemModel *sections READ sections CONSTANT)
    // The tasks in all the sections.
    Q_PROPERTY(int sectionTotal READ sectionTotal NOTIFY sectionsChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(PgTaskCurrent current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool peopleLoaded READ peopleLoaded NOTIFY peopleChanged)
    Q_PROPERTY(QString preview READ preview NOTIFY changed)
    // The list pane's state (0 loading, 1 failed, 2 empty, 3 listing) and the block it shows
    // in place of rows; whether the page has data to show a list or the home at all.
    Q_PROPERTY(int listState READ listState NOTIFY changed)
    Q_PROPERTY(PgTaskEmpty emptyBlock READ emptyBlock NOTIFY changed)
    Q_PROPERTY(bool haveData READ haveData NOTIFY changed)
    Q_PROPERTY(QString draftLine READ draftLine WRITE setDraftLine NOTIFY changed)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(QStringList timeTitles READ timeTitles CONSTANT)
    // The people picker: its search, the people it lists and whether the task is full.
    Q_PROPERTY(QString pickSearch READ pickSearch WRITE setPickSearch NOTIFY pickChanged)
    Q_PROPERTY(QAbstractItemModel *pickRows READ pickRows CONSTANT)
    Q_PROPERTY(bool pickFull READ pickFull NOTIFY pickChanged)

public:
    explicit PgTaskPage(QObject *parent = nullptr);
    PgTasks *store() const;
    void setStore(PgTasks *store);
    PgPal *pal() const { return m_pal; }
    void setPal(PgPal *pal);

    static QStringList viewTitles();
    static QStringList sortNames();
    // A section of the home overview: its title, how many tasks it has and its first rows.
    struct SectionRow
    {
        QString title;
        int count = 0;
        QObject *tasks = nullptr;
        QString key() const { return title; }
        static inline const ShRowFields<SectionRow> fields{
            {"title", &SectionRow::title},
            {"count", &SectionRow::count},
            {"tasks", [](const SectionRow &r) { return QVariant::fromValue(r.tasks); }}
        };
        bool operator==(const SectionRow &) const = default;
    };
    // A person the picker offers.
    struct PickRow
    {
        QString personId;
        QString name;
        QString email;
        QString key() const { return personId; }
        static inline const ShRowFields<PickRow> fields{
            {"personId", &PickRow::personId}, {"name", &PickRow::name}, {"email", &PickRow::email}
        };
        bool operator==(const PickRow &) const = default;
    };
    ShRowModel<PgTaskRow> *rows() const { return m_rows; }
    PgTaskCounts counts() const { return m_counts; }
    ShRowModel<SectionRow> *sections() const { return m_sections; }
    int sectionTotal() const { return m_sectionTotal; }
    QString greeting() const;
    PgTaskCurrent current() const { return m_current; }
    bool peopleLoaded() const { return m_peopleLoaded; }
    QString draftLine() const { return m_draftLine; }
    void setDraftLine(const QString &line);
    // What the quick-add line would make: the title, the due label and the priority.
    QString preview() const;
    int listState() const;
    PgTaskEmpty emptyBlock() const;
    bool haveData() const;
    // The home overview's date: "Friday, December 18".
    QString dateLine() const;
    static QStringList timeTitles();
    QString pickSearch() const { return m_pickSearch; }
    void setPickSearch(const QString &text);
    ShRowModel<PickRow> *pickRows() const { return m_pickRows; }
    bool pickFull() const { return m_pickFull; }
    static constexpr int kPickCap = 200;
    static constexpr int kAssigneeCap = 50;
    // The listed people for a task's assignees and a search: the unassigned, matching by name or
    // e-mail, in directory order, at most 200.
    static QList<PgTaskPerson> pickFor(const QList<PgTaskPerson> &people, const QList<PgTaskPerson> &assignees,
                                       const QString &search);

    // The due panel's choices, each from the task's due as it is: a chip ("today", "tomorrow",
    // "nextWeek", "clear"), a calendar day, a half-hour slot, or the time taken off.
    Q_INVOKABLE static QString dueForChip(const QString &due, const QString &chip);
    Q_INVOKABLE static QString dueForDay(const QString &due, const QString &day);
    Q_INVOKABLE static QString dueForSlot(const QString &due, int slot);
    Q_INVOKABLE static QString dueWithoutTime(const QString &due);
    Q_INVOKABLE static QString timeButton(const QString &due);
    Q_INVOKABLE static bool hasUsableTime(const QString &due);
    // The status and priority colours of the detail pane's menus and values.
    Q_INVOKABLE QColor statusInk(int status) const;
    Q_INVOKABLE QColor priorityInk(int priority) const;

    // The delete question's words for a task, from a list row or from the pane.
    Q_INVOKABLE static QString deleteWords(const QString &title, bool fromRow);
    // The detail pane's bottom line: a short notice, the draft's prompt, or who made the task
    // and when it last changed (now in seconds since 1970).
    static QString footerText(const PgTask &t, bool isNew, bool owner, const QString &meId, bool draftCommitted,
                              const QString &flash, double now);
    // The Tasks column's Help: the shell opens the help assistant through the target it set.
    Q_INVOKABLE static void openHelp();
    static void setHelpTarget(std::function<void()> target);
    // The typed line becomes a task; the line empties.
    Q_INVOKABLE void addDraftLine();
    static PgTaskRow rowOf(const PgTask &task, const QString &today, const QString &me);
    // The sections of a view's sorted rows: by due day (view 1 and below), by meeting (4), by
    // week of completion (5), else one unnamed run.
    static QList<PgTaskGroup> groups(const QList<PgTask> &rows, int view, const QString &today);

signals:
    void changed();
    void storeChanged();
    void palChanged();
    void countsChanged();
    void sectionsChanged();
    void currentChanged();
    void peopleChanged();
    void pickChanged();
    // A row's "Delete forever": the page asks first.
    void deleteAsked(const QString &id, const QString &title);

private:
    void refresh();
    bool listLoaded() const;
    QList<PgTaskRow> computeRows() const;
    PgTaskCounts computeCounts() const;
    void refreshSections();
    PgTaskCurrent computeCurrent() const;
    void refreshPick(bool searchChanged = false);

    ShRowModel<PgTaskRow> *m_rows = nullptr;
    PgTaskCounts m_counts;
    ShRowModel<SectionRow> *m_sections = nullptr;
    QList<ShRowModel<PgTaskRow> *> m_sectionRows;
    int m_sectionTotal = 0;
    PgTaskCurrent m_current;
    bool m_peopleLoaded = false;
    QPointer<PgTasks> m_store;
    QPointer<PgPal> m_pal;
    QString m_draftLine;
    QString m_pickSearch;
    ShRowModel<PickRow> *m_pickRows = nullptr;
    bool m_pickFull = false;
};
