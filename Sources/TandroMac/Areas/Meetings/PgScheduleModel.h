#pragma once
// The schedule-meeting form's state and rules: a new meeting, once or weekly, or a change of a
// listed one; its dates, times, repeat choice, topic and passcode, their checks, the requests,
// and the change announced after every save. One per schedule window; main thread only.

#include "PgEnv.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The meeting handed in for editing.
struct PgScheduleEdit
{
    QString meetingId;
    QString topic;
    QDateTime start;
    QDateTime end;
    QString passcode; // empty when it has none
};

// The form's local dates and times (minutes after local midnight) and repeat choice.
struct PgSdWhen
{
    int sy = 1970, sm = 1, sd = 1, sMin = 0;
    int ey = 1970, em = 1, ed = 1, eMin = 0;
    int repeatMode = 0; // 0 never, 1 weekly on the start's weekday

    // Minutes from start to end between real instants; zero or negative when the end is not after.
    int duration(const QTimeZone &zone) const;

    // The local instant; a day past the month's end runs into the next month; now when no date results.
    static QDateTime epoch(int y, int m, int d, int min, const QTimeZone &zone);
    struct Parts
    {
        int y, m, d, min;
    };
    static Parts split(const QDateTime &when, const QTimeZone &zone);
    static QString isoUtcFromLocal(int y, int m, int d, int min, const QTimeZone &zone);
    static QString randomPasscode();
};

class AppState;
class PgWebSettings;

class PgScheduleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the schedule window")
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(bool showPass READ showPass CONSTANT)
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(QString passcode READ passcode WRITE setPasscode NOTIFY passcodeChanged)
    Q_PROPERTY(int weeksIndex READ weeksIndex WRITE setWeeksIndex NOTIFY weeksIndexChanged)
    Q_PROPERTY(int repeatMode READ repeatMode WRITE setRepeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(int startMin READ startMin NOTIFY startChanged)
    Q_PROPERTY(int endMin READ endMin NOTIFY endChanged)
    Q_PROPERTY(QDateTime startDay READ startDay NOTIFY startChanged)
    Q_PROPERTY(QDateTime endDay READ endDay NOTIFY endChanged)
    Q_PROPERTY(QString startDateText READ startDateText NOTIFY startChanged)
    Q_PROPERTY(QString endDateText READ endDateText NOTIFY endChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY startChanged)
    Q_PROPERTY(QString endTimeText READ endTimeText NOTIFY endChanged)
    Q_PROPERTY(QString weekday READ weekday NOTIFY startChanged)
    Q_PROPERTY(QString err READ err NOTIFY errChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    static constexpr int kTopicMax = 120;
    static constexpr int kPasscodeMax = 12;
    static inline const QString kSaveFailed = QStringLiteral("The meeting could not be saved.");

    // What the form reaches outside itself. The app's is Live; tests implement their own.
    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual QDateTime now() const = 0;
        virtual QTimeZone zone() const = 0;
        virtual QString userName() const = 0;
        // The web settings' "meeting.passcode" rule: new meetings get a generated passcode.
        virtual bool passcodeRule() const = 0;
        virtual void announceChange(const QString &hint, bool error) = 0;
    };

    // Its announcements go to the target the shell set (setChangeTarget).
    class Live : public Deps
    {
    public:
        // app and web outlive it.
        Live(const AppState &app, const PgWebSettings &web);
        QDateTime now() const override;
        QTimeZone zone() const override;
        QString userName() const override;
        bool passcodeRule() const override;
        void announceChange(const QString &hint, bool error) override;

    private:
        const AppState &m_app;
        const PgWebSettings &m_web;
    };

    // Where the windows' saved, changed and deleted meetings are announced; the shell sets it.
    using ChangeTarget = std::function<void(const QString &hint, bool error)>;
    static void setChangeTarget(ChangeTarget target);

    // deps outlives the model.
    PgScheduleModel(Deps &deps, const std::optional<PgScheduleEdit> &edit, const std::optional<QDateTime> &date,
                    QObject *parent = nullptr);

    bool isEdit() const { return !m_editId.isEmpty(); }
    QString editId() const { return m_editId; }
    bool showPass() const { return m_showPass; }
    const PgSdWhen &when() const { return m_when; }
    QString topic() const { return m_topic; }
    void setTopic(const QString &topic);
    QString passcode() const { return m_passcode; }
    void setPasscode(const QString &passcode);
    int weeksIndex() const { return m_weeksIndex; }
    void setWeeksIndex(int index);
    int repeatMode() const { return m_when.repeatMode; }
    void setRepeatMode(int mode);
    int startMin() const { return m_when.sMin; }
    int endMin() const { return m_when.eMin; }
    QDateTime startDay() const;
    QDateTime endDay() const;
    QString startDateText() const;
    QString endDateText() const;
    QString startTimeText() const;
    QString endTimeText() const;
    QString weekday() const;
    QString err() const { return m_err; }
    bool saving() const { return m_saving; }
    std::function<void()> onClose;

    Q_INVOKABLE void pickStartDate(const QDateTime &date);
    Q_INVOKABLE void pickStartTime(int minutes);
    Q_INVOKABLE void pickEndTime(int minutes);
    Q_INVOKABLE void pickEndDate(const QDateTime &date);
    Q_INVOKABLE void save();
    // The time list's text of a minute of the day, in the user's short style.
    Q_INVOKABLE QString timeText(int minutes) const;
    // The times a list offers: every quarter hour, and `selected` when it is between them.
    Q_INVOKABLE static QList<int> timeChoices(int selected);
    Q_INVOKABLE void close();

signals:
    void topicChanged();
    void passcodeChanged();
    void weeksIndexChanged();
    void repeatModeChanged();
    void startChanged(); // the start's day, time and weekday
    void endChanged();
    void errChanged();
    void savingChanged();
    void saved();

private:
    void setEnd(const QDateTime &end);
    void setErr(const QString &err);
    void setSaving(bool saving);
    struct Plan
    {
        QString method;
        QString path;
        std::optional<QJsonValue> body;
        QString passPath; // empty: the passcode stays
        std::optional<QJsonValue> passBody;
    };
    Plan planFor(const QString &topic, const QString &iso, int dur, int weeks, const QString &pc) const;
    QCoro::Task<void> send(QString topic, QString iso, int dur, int weeks, QString pc);
    void edited(const PgEnv &answer, const std::optional<PgEnv> &passAnswer);
    void created(const PgEnv &answer);
    void failed(const PgEnv &answer);
    void finish(const QString &hint, bool error);

    Deps &m_deps;
    QString m_editId;
    QString m_oldPass;
    QDateTime m_editStart;
    bool m_showPass = true;
    PgSdWhen m_when;
    QString m_topic;
    int m_weeksIndex = 10;
    QString m_passcode;
    QString m_err;
    bool m_saving = false;
};
