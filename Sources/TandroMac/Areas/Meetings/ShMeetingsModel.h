#pragma once
// The Meetings page: seven days from the selected day (or that day alone) of the user's own
// meetings or, for academy owners and admins, every teacher's; the loaded list, its load state
// and the page's status line; and the actions on one meeting: start or join, copy its
// invitation, delete it or its weekly series. One shared instance; main thread only.

#include "ApiReply.h"
#include "ShRowModel.h"
#include "ShMtgItem.h"
#include "ShPmi.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QTimeZone>

#include <functional>

class SettingsStore;
struct ShAgendaItem;

class ShMeetingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QDateTime selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(int view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool orgScope READ orgScope WRITE setOrgScope NOTIFY orgScopeChanged)
    Q_PROPERTY(bool sideCollapsed READ sideCollapsed WRITE setSideCollapsed NOTIFY sideCollapsedChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool fallback READ fallback NOTIFY stateChanged)
    Q_PROPERTY(QString hintText READ hintText WRITE setHintText NOTIFY hintChanged)
    Q_PROPERTY(bool hintIsError READ hintIsError NOTIFY hintChanged)
    Q_PROPERTY(QString title READ title NOTIFY selectedChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY itemsChanged)
    // The day sections as rows: rowKind "head" (title, first), "card" (the meeting's fields),
    // "now" (the present moment) or "none" (an empty day's note).
    Q_PROPERTY(QAbstractItemModel *rows READ rowsModel CONSTANT)

public:
    static inline const QString kLoadFailed = QStringLiteral("Your meetings could not be loaded.");
    static inline const QString kDeleteFailed = QStringLiteral("The meeting could not be deleted.");
    static inline const QString kInMeeting = QStringLiteral("You are already in a meeting.");
    static constexpr int kHintMs = 3500;

    struct Range
    {
        QDateTime from;
        QDateTime to; // exclusive
        int days = 7;
    };

    // A day section of the page.
    struct DayGroup
    {
        int id = 0; // days after the range's first
        QString title;
        bool isToday = false;
        QList<ShMtgItem> items;
        int nowIndex = -1; // where the present-moment line stands; -1 on other days
    };

    // What the model reaches outside itself; the composition root implements the app's.
    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual QDateTime now() const = 0;
        virtual QTimeZone zone() const = 0;
        // Runs `fire` once `ms` have passed.
        virtual void later(int ms, std::function<void()> fire) = 0;
        virtual bool signedIn() const = 0;
        virtual QString userId() const = 0;
        virtual QString meName() const = 0;
        virtual void copy(const QString &text) = 0;
        virtual void announce(const QString &text) = 0;
        // The home model's meeting window, agenda, personal room and joins.
        virtual bool meetingLive() const = 0;
        virtual std::optional<ShPmi> personalRoom() const = 0;
        virtual QList<ShAgendaItem> homeAgenda() const = 0;
        virtual void startClass(const QString &id, const QString &topic, const QString &meta) = 0;
        virtual void joinMeeting(const QString &id, const QString &passcode) = 0;
        virtual void refreshHomeAgenda() = 0;
    };

    // deps outlives the model.
    ShMeetingsModel(Deps &deps, SettingsStore &settings, QObject *parent);
    // The page's model, made once by install() before the views load.
    static void install(Deps &deps, SettingsStore &settings);
    static ShMeetingsModel &shared();
    static ShMeetingsModel *create(QQmlEngine *, QJSEngine *);

    QDateTime selected() const { return m_selected; }
    void setSelected(const QDateTime &day);
    int view() const { return m_view; }
    void setView(int view);
    bool orgScope() const { return m_orgScope; }
    void setOrgScope(bool org);
    bool sideCollapsed() const { return m_sideCollapsed; }
    Q_INVOKABLE void setSideCollapsed(bool collapsed);
    const QList<ShMtgItem> &items() const { return m_items; }
    int itemCount() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    QString errorText() const { return m_errorText; }
    bool fallback() const { return m_fallback; }
    QString hintText() const { return m_hintText; }
    void setHintText(const QString &text);
    bool hintIsError() const { return m_hintIsError; }

    Range range() const;
    QString title() const;
    QList<DayGroup> groups() const;
    int groupCount() const { return int(groups().size()); }
    // A line of the list: a day's head, "none" for an empty day, the "now" marker or a meeting's card.
    struct Row
    {
        QString rowKey;
        QString rowKind;
        QString title;
        bool first = false;
        ShMtgItem item;
        QString topic;
        QString hostLine;
        bool past = false;
        bool editable = false;
        bool mine = false;
        QString timeStart;
        QString dateStart;
        QString timeEnd;
        QString dateEnd;
        QString dateLine;

        QString key() const { return rowKey; }
        // A head has only its title, a marker nothing: the other roles are a card's.
        QVariant ofHead(const QVariant &v) const { return rowKind == u"head" ? v : QVariant(); }
        QVariant ofCard(const QVariant &v) const { return rowKind == u"card" ? v : QVariant(); }
        static inline const ShRowFields<Row> fields{
            {"key", &Row::rowKey},
            {"rowKind", &Row::rowKind},
            {"title", [](const Row &r) { return r.ofHead(r.title); }},
            {"first", [](const Row &r) { return r.ofHead(r.first); }},
            {"id", [](const Row &r) { return r.ofCard(r.item.id()); }},
            {"meetingId", [](const Row &r) { return r.ofCard(r.item.meetingId); }},
            {"idFormatted", [](const Row &r) { return r.ofCard(r.item.idFormatted); }},
            {"topic", [](const Row &r) { return r.ofCard(r.topic); }},
            {"hostLine", [](const Row &r) { return r.ofCard(r.hostLine); }},
            {"status", [](const Row &r) { return r.ofCard(r.item.status); }},
            {"seriesId", [](const Row &r) { return r.ofCard(r.item.seriesId); }},
            {"passcode", [](const Row &r) { return r.ofCard(r.item.passcode); }},
            {"past", [](const Row &r) { return r.ofCard(r.past); }},
            {"editable", [](const Row &r) { return r.ofCard(r.editable); }},
            {"mine", [](const Row &r) { return r.ofCard(r.mine); }},
            {"live", [](const Row &r) { return r.ofCard(r.item.status == QLatin1String("live")); }},
            {"timeStart", [](const Row &r) { return r.ofCard(r.timeStart); }},
            {"dateStart", [](const Row &r) { return r.ofCard(r.dateStart); }},
            {"timeEnd", [](const Row &r) { return r.ofCard(r.timeEnd); }},
            {"dateEnd", [](const Row &r) { return r.ofCard(r.dateEnd); }},
            {"dateLine", [](const Row &r) { return r.ofCard(r.dateLine); }},
            {"start", [](const Row &r) { return r.ofCard(r.item.start); }},
            {"end", [](const Row &r) { return r.ofCard(r.item.end); }},
        };
        bool operator==(const Row &) const = default;
    };
    ShRowModel<Row> *rowsModel() const { return m_rows; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void step(int n);
    // Today, a picked day, the view and the scope, each loading when it changed (today: always).
    Q_INVOKABLE void goToday();
    Q_INVOKABLE void pickDay(const QDateTime &date);
    Q_INVOKABLE void chooseView(int view);
    Q_INVOKABLE void chooseScope(bool org);
    void reset();
    Q_INVOKABLE void hint(const QString &text, bool error);
    Q_INVOKABLE void fallbackFromMine();
    // The page shows again; screenshot mode fills the list from the Home agenda instead.
    Q_INVOKABLE void pageShown();
    // The cards' "past", "editable" and present-moment line follow the clock.
    Q_INVOKABLE void refreshRows();

    bool isMine(const ShMtgItem &item) const;
    void startOrJoin(const ShMtgItem &item);
    void copyInvitation(const ShMtgItem &item);
    void remove(const ShMtgItem &item);
    // The same for QML, by the item's id.
    Q_INVOKABLE void startOrJoinId(const QString &id);
    Q_INVOKABLE void copyInvitationId(const QString &id);
    Q_INVOKABLE void removeId(const QString &id);
    Q_INVOKABLE void copyMeetingId(const QString &id);
    // The page's answer to the open question (asked()): the chosen button's index, -1 for none.
    // Only the newest question is answered; an answer without one does nothing.
    Q_INVOKABLE void answer(int index);
    bool questionOpen() const { return bool(m_answer); }
    // The personal room's entries: start it, copy its invitation or ID.
    Q_INVOKABLE void startPersonal();
    Q_INVOKABLE void copyPersonalInvitation();
    Q_INVOKABLE void copyPersonalId();
    Q_INVOKABLE static QString buildInvite(const QString &host, const QString &topic, const QString &when,
                                           const QString &joinUrl, const QString &idf, const QString &pc);

    // The answer body's meetings, sorted by start.
    static QList<ShMtgItem> parse(const QByteArray &body);
    bool past(const ShMtgItem &item) const;
    bool editable(const ShMtgItem &item) const;
    // Deletes in flight finish with this; tests wait on it.
    int deletesRunning() const { return m_deletes; }

signals:
    void selectedChanged();
    void viewChanged();
    void orgScopeChanged();
    void sideCollapsedChanged();
    void stateChanged();
    void hintChanged();
    void itemsChanged();
    void deleteFinished();
    // A question the page puts to the user in its modal alert; the buttons' last one cancels.
    void asked(const QString &message, const QString &informative, const QStringList &buttons);

private:
    QDateTime dayStartOf(const QDateTime &when) const;
    QDateTime addDays(const QDateTime &dayStart, int days) const;
    QString format(const QDateTime &when, const QString &pattern) const;
    QString shortTime(const QDateTime &when) const;
    void setItems(const QList<ShMtgItem> &items, bool fallback, const QString &error);
    void publishRows();
    const ShMtgItem *find(const QString &id) const;
    QCoro::Task<void> fetch(int gen, QDateTime from, QDateTime to, QString scope);
    void loaded(const ApiReply &answer);
    QCoro::Task<void> sendDelete(QString path, bool all);
    void deleted(const ApiReply &answer, bool all);
    void ask(const QString &message, const QString &informative, const QStringList &buttons,
             std::function<void(int)> then);

    Deps &m_deps;
    SettingsStore &m_settings;
    ShRowModel<Row> *m_rows = nullptr;
    QDateTime m_selected;
    int m_view = 0;
    bool m_orgScope = false;
    bool m_sideCollapsed = false;
    QList<ShMtgItem> m_items;
    bool m_loading = false;
    QString m_errorText;
    bool m_fallback = false;
    QString m_hintText;
    bool m_hintIsError = false;
    int m_gen = 0;
    int m_hintGen = 0;
    int m_deletes = 0;
    std::function<void(int)> m_answer;
};
