#pragma once
// The in-meeting tasks panel's state and texts over the task store: the host hands tasks to
// the people in the room, a learner ticks theirs. Main thread.

#include "PgTaskM.h"
#include "ShRowModel.h"
#include "TdxPropertySignals.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PgTasks;

class PgTaskMeetingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("PgTasks.h")
    // The task store the view shows, set by whoever makes the model.
    Q_PROPERTY(PgTasks *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY meetingIdChanged)
    Q_PROPERTY(QString topic MEMBER m_topic NOTIFY topicChanged)
    Q_PROPERTY(bool canCreate READ canCreate WRITE setCanCreate NOTIFY canCreateChanged)
    // Each {identity, name}, in the meeting's order.
    Q_PROPERTY(QList<PgTaskMeetingSeat> seats READ seats WRITE setSeats NOTIFY seatsChanged)
    Q_PROPERTY(QString prefillUserId MEMBER m_prefill NOTIFY prefillUserIdChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString chosen READ chosen NOTIFY chosenChanged)
    Q_PROPERTY(QString flash READ flash NOTIFY flashChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QAbstractItemModel *assignRows READ assignRows CONSTANT)
    Q_PROPERTY(QString chosenLabel READ chosenLabel NOTIFY chosenLabelChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteTextChanged)
    Q_PROPERTY(QString areaText READ areaText NOTIFY areaTextChanged)
    Q_PROPERTY(bool areaError READ areaError NOTIFY areaErrorChanged)

public:
    explicit PgTaskMeetingModel(QObject *parent = nullptr);
    PgTasks *store() const;
    void setStore(PgTasks *store);

    const QList<PgTaskMeetingSeat> &seats() const { return m_seats; }
    void setSeats(const QList<PgTaskMeetingSeat> &seats);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString chosen() const { return m_chosen; }
    QString flash() const { return m_flash; }
    QString meetingId() const { return m_meetingId; }
    void setMeetingId(const QString &id);
    bool canCreate() const { return m_canCreate; }
    void setCanCreate(bool can);
    // A task of the meeting as the panel lists it, and a choice of whom a new task goes to.
    struct TaskRow
    {
        QString taskId;
        QString title;
        bool done = false;
        QString meta;
        bool overdue = false;
        bool canCheck = false;
        QString tip;
        QString key() const { return taskId; }
        static inline const ShRowFields<TaskRow> fields{
            {"taskId", &TaskRow::taskId}, {"title", &TaskRow::title}, {"done", &TaskRow::done},
            {"meta", &TaskRow::meta}, {"overdue", &TaskRow::overdue}, {"canCheck", &TaskRow::canCheck},
            {"tip", &TaskRow::tip}
        };
        bool operator==(const TaskRow &) const = default;
    };
    struct AssignRow
    {
        QString personId;
        QString label;
        bool current = false;
        QString key() const { return personId; }
        static inline const ShRowFields<AssignRow> fields{
            {"personId", &AssignRow::personId},
            {"label", &AssignRow::label},
            {"current", &AssignRow::current}
        };
        bool operator==(const AssignRow &) const = default;
    };
    ShRowModel<TaskRow> *rows() const { return m_rows; }
    ShRowModel<AssignRow> *assignRows() const { return m_assignRows; }
    QString chosenLabel() const;
    QString noteText() const;
    QString areaText() const;
    bool areaError() const;

    // The panel was shown: the prefilled choice, no message, a fresh list.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void add();
    Q_INVOKABLE void choose(const QString &userId);
    Q_INVOKABLE void tick(const QString &taskId);

signals:
    // After each change; the properties that differ then signal on their own.
    void changed();
    // Written only from outside.
    void storeChanged();
    void topicChanged();
    void prefillUserIdChanged();
    TDX_PROPERTY_SIGNAL void meetingIdChanged();
    TDX_PROPERTY_SIGNAL void canCreateChanged();
    TDX_PROPERTY_SIGNAL void seatsChanged();
    TDX_PROPERTY_SIGNAL void textChanged();
    TDX_PROPERTY_SIGNAL void chosenChanged();
    TDX_PROPERTY_SIGNAL void flashChanged();
    TDX_PROPERTY_SIGNAL void chosenLabelChanged();
    TDX_PROPERTY_SIGNAL void noteTextChanged();
    TDX_PROPERTY_SIGNAL void areaTextChanged();
    TDX_PROPERTY_SIGNAL void areaErrorChanged();

private:
    void refresh();
    QList<TaskRow> computeRows() const;
    QList<AssignRow> computeAssignRows() const;
    ShRowModel<TaskRow> *m_rows = nullptr;
    ShRowModel<AssignRow> *m_assignRows = nullptr;
    PgTaskMeetingPeople people() const;
    QList<PgTask> shownTasks() const;
    QString me() const;

    QPointer<PgTasks> m_store;
    QString m_meetingId;
    QString m_topic;
    bool m_canCreate = false;
    QList<PgTaskMeetingSeat> m_seats;
    QString m_prefill;
    QString m_text;
    QString m_chosen;
    QString m_flash;
    TdxPropertySignals m_propertySignals;
};
