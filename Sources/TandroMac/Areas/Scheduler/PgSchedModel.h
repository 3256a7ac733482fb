#pragma once
// The Scheduler page's one model: who the user is, their availability schedules with the
// delayed save of the selected one, the booking pages and the booked events, the tab, the
// set-up checklist's flags (kept per user in scheduler.json) and the page's one-line notice.

#include "TdxField.h"

#include "PgSchedK.h"
#include "MeetingJoin.h"
#include "PgSchedTimer.h"
#include "ShRowModel.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

class QQmlEngine;
class QJSEngine;

class AppState;
class Pasteboard;
class SettingsStore;
class Workspace;

// A schedule as the availability tab shows it: the stored values with the texts and choices
// made from them.
struct PgSchedRangeView
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedRange)
    // Minutes after midnight.
    // The same as the clock shows them.
    TDX_FIELD(int, from, 0)
    TDX_FIELD(int, to, 0)
    TDX_FIELD(QString, fromText, {})
    TDX_FIELD(QString, toText, {})

    bool operator==(const PgSchedRangeView &) const = default;
};

struct PgSchedDayView
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedDay)
    TDX_FIELD(QString, name, {})
    TDX_FIELD(QList<PgSchedRangeView>, ranges, {})
    TDX_FIELD(QString, error, {})

    bool operator==(const PgSchedDayView &) const = default;
};

struct PgSchedOverrideView
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedOverride)
    TDX_FIELD(QString, date, {})
    TDX_FIELD(QString, label, {})
    TDX_FIELD(QList<PgSchedRangeView>, ranges, {})
    TDX_FIELD(bool, unavailable, false)
    TDX_FIELD(QString, error, {})

    bool operator==(const PgSchedOverrideView &) const = default;
};

// A step of the set-up checklist; `action` names what its button does, none without one.
struct PgSchedStep
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedStep)
    TDX_FIELD(bool, done, false)
    TDX_FIELD(QString, title, {})
    TDX_FIELD(QString, subtitle, {})
    TDX_FIELD(QString, label, {})
    TDX_FIELD(QString, action, {})

    bool operator==(const PgSchedStep &) const = default;
};

// A booking page the current schedule can be used on, and whether it is.
struct PgSchedChoice
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedChoice)
    TDX_FIELD(QString, id, {})
    TDX_FIELD(QString, title, {})
    TDX_FIELD(bool, on, false)

    bool operator==(const PgSchedChoice &) const = default;
};

struct PgSchedView
{
    Q_GADGET
    QML_VALUE_TYPE(pgSchedView)
    // False for the empty view of no schedule.
    TDX_FIELD(bool, valid, false)
    TDX_FIELD(QString, id, {})
    TDX_FIELD(QString, name, {})
    TDX_FIELD(QString, timezone, {})
    TDX_FIELD(QStringList, pageIds, {})
    TDX_FIELD(QStringList, zoneList, {})
    TDX_FIELD(int, zoneIndex, -1)
    TDX_FIELD(bool, isDefault, false)
    TDX_FIELD(int, activeOn, 0)
    TDX_FIELD(QString, activeLabel, {})
    TDX_FIELD(QList<PgSchedDayView>, days, {})
    TDX_FIELD(QList<PgSchedOverrideView>, overrides, {})

    bool operator==(const PgSchedView &) const = default;
};

class PgSchedModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString userId READ userId NOTIFY identityChanged)
    Q_PROPERTY(QString role READ role NOTIFY identityChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY identityChanged)
    Q_PROPERTY(QString meName READ meName NOTIFY identityChanged)
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // The last load's schedules request failed: no schedules then is not "none yet".
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadedChanged)
    Q_PROPERTY(QList<PgSchedView> schedules READ scheduleViews NOTIFY schedulesChanged)
    Q_PROPERTY(int sel READ sel NOTIFY schedulesChanged)
    Q_PROPERTY(PgSchedView current READ currentView NOTIFY schedulesChanged)
    Q_PROPERTY(QList<PgSchedPage> pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(QAbstractItemModel *bookings READ bookingModel CONSTANT)
    Q_PROPERTY(bool evLoaded READ evLoaded NOTIFY bookingsChanged)
    Q_PROPERTY(int evWhen READ evWhen WRITE setEvWhen NOTIFY filtersChanged)
    Q_PROPERTY(bool evCancelled READ evCancelled WRITE setEvCancelled NOTIFY filtersChanged)
    Q_PROPERTY(QString evPage READ evPage WRITE setEvPage NOTIFY filtersChanged)
    Q_PROPERTY(QString saveNote READ saveNote NOTIFY saveNoteChanged)
    Q_PROPERTY(QString infoMsg READ infoMsg NOTIFY infoChanged)
    Q_PROPERTY(bool infoError READ infoError NOTIFY infoChanged)
    Q_PROPERTY(bool infoOpen READ infoOpen WRITE setInfoOpen NOTIFY infoChanged)
    Q_PROPERTY(int stepsDone READ stepsDone NOTIFY stepsChanged)
    Q_PROPERTY(QString checklistUrl READ checklistLink NOTIFY pagesChanged)
    Q_PROPERTY(QStringList zones READ zones CONSTANT)
    Q_PROPERTY(QStringList startLabels READ startLabels CONSTANT)
    Q_PROPERTY(QStringList endLabels READ endLabels CONSTANT)

public:
    static constexpr int kSaveDelayMs = 400;

    // The desktop's backends, read at each use: tests install their own.
    struct Desk
    {
        Workspace &(*workspace)();
        Pasteboard &(*pasteboard)();
    };

    // No default: QML must take the shared model through create(). A null timer is a Qt timer.
    PgSchedModel(AppState &app, SettingsStore &settings, Desk desk, std::unique_ptr<PgSchedTimer> timer,
                 QObject *parent = nullptr);
    static PgSchedModel &shared();
    static PgSchedModel *create(QQmlEngine *, QJSEngine *);

    QString userId() const { return m_userId; }
    QString role() const { return m_role; }
    bool isAdmin() const;
    QString meName() const;
    int tab() const { return m_tab; }
    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool evLoaded() const { return m_evLoaded; }
    const QList<PgSchedSchedule> &schedules() const { return m_schedules; }
    int sel() const { return m_sel; }
    std::optional<PgSchedSchedule> current() const;
    const QList<PgSchedPage> &pages() const { return m_pages; }
    const QList<PgSchedBooking> &bookings() const { return m_bookings; }
    QString saveNote() const { return m_saveNote; }
    QString infoMsg() const { return m_infoMsg; }
    bool infoError() const { return m_infoError; }
    bool infoOpen() const { return m_infoOpen; }
    void setInfoOpen(bool open);
    bool saveDirty() const { return m_saveDirty; }
    bool saving() const { return m_saving; }
    QStringList zones() const { return PgSchedK::zones; }
    QStringList startLabels() const { return PgSchedK::timeLabels(false); }
    QStringList endLabels() const { return PgSchedK::timeLabels(true); }
    Q_INVOKABLE int timeChoice(int minutes, bool end) const { return PgSchedK::timeChoice(minutes, end); }
    Q_INVOKABLE int choiceMinutes(int choice, bool end) const { return PgSchedK::choiceMinutes(choice, end); }
    Q_INVOKABLE QString slugFor(const QString &title) const { return PgSchedK::slug(title); }
    // What stands before a new page's slug in its public link: the portal's host and "/book/".
    Q_INVOKABLE QString bookPrefix() const;
    // The member's own active page with a link, for the page's footer; empty when none.
    Q_INVOKABLE QVariantMap minePage() const;
    Q_INVOKABLE void openPage(const QString &url);
    // The set-up checklist's five steps: done, title, subtitle, action label ("" for none) and
    // action ("hours", "page", "copy", "preview").
    Q_INVOKABLE QList<PgSchedStep> checklist() const;
    // The link the checklist copies and previews: the last own page's, else the first page's.
    QString checklistLink() const;

    QList<PgSchedView> scheduleViews() const;
    PgSchedView currentView() const;
    // A booking as the list shows it; the day's header on the day's first one.
    struct BookingRow
    {
        QString bookingId;
        QString dayHeader;
        QString title;
        QString guestName;
        QString guestContact;
        QString time;
        bool cancelled = false;
        QString meetingId;
        QString key() const { return bookingId; }
        static inline const ShRowFields<BookingRow> fields{
            {"bookingId", &BookingRow::bookingId}, {"dayHeader", &BookingRow::dayHeader},
            {"title", &BookingRow::title}, {"guestName", &BookingRow::guestName},
            {"guestContact", &BookingRow::guestContact}, {"time", &BookingRow::time},
            {"cancelled", &BookingRow::cancelled}, {"meetingId", &BookingRow::meetingId}
        };
        bool operator==(const BookingRow &) const = default;
    };
    ShRowModel<BookingRow> *bookingModel() const { return m_bookingModel; }

    Q_INVOKABLE void info(const QString &text, bool error);
    Q_INVOKABLE void onShow();
    QCoro::Task<void> load();
    Q_INVOKABLE void showTab(int index);
    QCoro::Task<void> loadEvents();
    Q_INVOKABLE int stepsDone() const;
    void savePrefs();

    // Editing the selected schedule; each edit arms the delayed save.
    void edit(const std::function<void(PgSchedSchedule &)> &mutation);
    Q_INVOKABLE void addRange(int day);
    // A day switched on gets the usual working day alone; switched off, it keeps no ranges.
    Q_INVOKABLE void setDayOn(int day, bool on);
    Q_INVOKABLE void setRange(int day, int index, int from, int to);
    Q_INVOKABLE void removeRange(int day, int index);
    // Day `day`'s ranges replace those of every other day ticked in `to` (by weekday, Monday
    // first); a day that was off comes on with them.
    Q_INVOKABLE void copyHours(int day, const QVariantList &to);
    Q_INVOKABLE void setTimezone(const QString &zone);
    Q_INVOKABLE void addOverride(const QString &date);
    // A day picked in the month calendar, as its yyyy-mm-dd text.
    Q_INVOKABLE void addOverrideDay(int year, int month, int day);
    Q_INVOKABLE void setOverrideRange(int index, int from, int to);
    // One span of a date's own hours, as the weekly ones.
    Q_INVOKABLE void addOverrideRange(int index);
    Q_INVOKABLE void setOverrideRangeAt(int index, int at, int from, int to);
    Q_INVOKABLE void removeOverrideRange(int index, int at);
    Q_INVOKABLE void setOverrideUnavailable(int index, bool unavailable);
    Q_INVOKABLE void removeOverride(int index);
    // "" or the sentence for day 0–6, or for override 100 + i.
    Q_INVOKABLE QString errorFor(int list) const;
    bool validate() const;
    QCoro::Task<void> saveNow();
    Q_INVOKABLE void selectSchedule(int index);
    Q_INVOKABLE void createScheduleNamed(const QString &name) { createSchedule(name); }
    QCoro::Task<void> createSchedule(QString name);
    Q_INVOKABLE void renameCurrent(const QString &name) { renameSchedule(name); }
    QCoro::Task<void> renameSchedule(QString name);
    Q_INVOKABLE void duplicateCurrent() { duplicateSchedule(); }
    QCoro::Task<void> duplicateSchedule();
    Q_INVOKABLE void makeCurrentDefault() { setDefaultSchedule(); }
    QCoro::Task<void> setDefaultSchedule();
    Q_INVOKABLE void deleteCurrent() { deleteSchedule(); }
    // Puts one of the user's pages on the selected schedule's hours, or takes it off them.
    Q_INVOKABLE void setPageOnCurrent(const QString &pageId, bool on);
    // The member's own pages (no host, or the member) for "Active on": id, title and whether
    // the current schedule holds it.
    Q_INVOKABLE QList<PgSchedChoice> activeChoices() const;
    // These pages use the current schedule from now on; another host's page is never sent.
    Q_INVOKABLE void applyActiveOn(const QStringList &pageIds);
    QCoro::Task<void> setActiveOn(QString scheduleId, QStringList pageIds);
    QCoro::Task<void> deleteSchedule();

    Q_INVOKABLE void setPageActive(const QString &pageId, bool active) { togglePage(pageId, active); }
    QCoro::Task<void> togglePage(QString pageId, bool active);
    Q_INVOKABLE void removePage(const QString &pageId) { deletePage(pageId); }
    QCoro::Task<void> deletePage(QString pageId);
    // Creates (pageIndex outside the list) or saves a page; the result goes to pageSaved.
    Q_INVOKABLE void submitPage(int pageIndex, const QString &title, const QString &slug, int durationMin,
                                const QString &description, int availabilityIndex, int hostIndex,
                                const QStringList &hostIds);
    QCoro::Task<QString> savePage(int pageIndex, QString title, QString slug, int durationMin, QString description,
                                  int availabilityIndex, int hostIndex = 0, QStringList hostIds = {});
    struct Hosts
    {
        QStringList ids, names;
    };
    // Who a new page may be for: the user first, then (for admins) the academy's teachers and
    // admins from its directory. The answer goes to hostsLoaded.
    Q_INVOKABLE void askHosts();
    QCoro::Task<Hosts> loadHosts();
    Q_INVOKABLE void reloadEvents();
    Q_INVOKABLE void cancelBookingId(const QString &id) { cancelBooking(id); }
    QCoro::Task<void> cancelBooking(QString id);
    Q_INVOKABLE void copyLink(const QString &url);
    int evWhen() const { return m_evWhen; }
    bool evCancelled() const { return m_evCancelled; }
    // Each filter change loads the events again.
    void setEvWhen(int when);
    void setEvCancelled(bool on);
    QString evPage() const { return m_evPage; }
    void setEvPage(const QString &pageId);
    // The events request for the filters.
    QString eventsPath() const;
    // Enters the meeting of a booked class, as its host or as a guest of it.
    Q_INVOKABLE void joinBookingId(const QString &id);
    // The meeting a booked class enters, or none while another meeting runs.
    std::optional<MeetingJoin> joinFor(const PgSchedBooking &booking) const;

    // Screenshot mode: the sample teacher's schedules, pages and events, with nothing asked.
    void fillShot(const QJsonObject &sample);
    // Forgets the user's data (sign-out): the next user never sees it.
    void reset();

signals:
    void identityChanged();
    void tabChanged();
    void loadedChanged();
    void schedulesChanged();
    void pagesChanged();
    void bookingsChanged();
    void saveNoteChanged();
    void infoChanged();
    void stepsChanged();
    void pageSaved(const QString &error);
    void filtersChanged();
    void hostsLoaded(const QStringList &ids, const QStringList &names);

private:
    void publishBookings();
    void changed();
    void armSave();
    void setSaveNote(const QString &note);
    // Unsaved hours go out before the schedule list changes; false when the model went meanwhile.
    QCoro::Task<bool> savedFirst();
    // The selected schedule once pending edits are saved; none when either fails.
    QCoro::Task<std::optional<PgSchedSchedule>> savedCurrent();
    void appendSelected(const QJsonObject &schedule);
    void applyPrefs();
    QJsonObject readPrefs();
    void fail(const QString &body, const QString &fallback);

    AppState &m_app;
    SettingsStore &m_settings;
    Desk m_desk;
    std::unique_ptr<PgSchedTimer> m_timer;
    quint64 m_gen = 0;
    QString m_orgId, m_userId, m_role;
    int m_tab = 0;
    QList<PgSchedSchedule> m_schedules;
    int m_sel = 0;
    QList<PgSchedPage> m_pages;
    QList<PgSchedBooking> m_bookings;
    ShRowModel<BookingRow> *m_bookingModel = nullptr;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_loading = false;
    bool m_evLoaded = false;
    int m_evWhen = 0;
    bool m_evCancelled = false;
    QString m_evPage;
    bool m_flagHours = false, m_flagCopied = false, m_flagPreview = false;
    QString m_saveNote, m_infoMsg;
    bool m_infoError = false, m_infoOpen = false;
    bool m_saveDirty = false, m_saving = false, m_pageBusy = false;
};
