#pragma once
// Meeting reminders and recording-ready notices for the signed-in user. A 15 s tick expires the
// banner, polls the cloud recordings at most once a minute, keeps a copy of the agenda fresh and
// shows at most one reminder per tick for a meeting that starts within the lead time: as the
// main window's banner and, when that window is not in front, as a floating card; the banner's
// card stays away while the floating card shows, and its time text follows the clock.
// Main thread only.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <optional>

class QTimer;

class AppState;
class SettingsStore;
class ShA11y;
class ShHomeModel;
class ShLib;
class ShToasts;

class ShReminders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY bannerChanged)
    // The shown reminder's topic and time text; empty while none shows.
    Q_PROPERTY(QString bannerTopic READ bannerTopic NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerWhen READ bannerWhen NOTIFY bannerChanged)
    // A reminder is on show and no floating card shows it: the main window's card may.
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY cardShownChanged)

public:
    // One agenda entry as the reminders hold it.
    struct Item
    {
        QString iso; // the start exactly as the source gave it; part of the reminder's key
        QDateTime start;
        QString id; // the meeting ID
        QString topic;
        QString meta;

        bool operator==(const Item &) const = default;
    };

    // The reminder on show.
    struct Banner
    {
        QString id;
        QString topic;
        QString meta;
        QString when;
        QDateTime start;

        bool operator==(const Banner &) const = default;
    };

    // What the reminders ask of the clock and the windows; tests give their own.
    class Env
    {
    public:
        virtual ~Env() = default;
        virtual QDateTime now() const = 0;
        virtual void later(double seconds, std::function<void()> work) = 0;
        // The meeting ID of the meeting window while one is live.
        virtual std::optional<QString> liveMeeting() const = 0;
        virtual bool appActive() const = 0;
        // Not hidden in the status bar, present and not minimised.
        virtual bool mainWindowUp() const = 0;
        virtual void requestAttention() = 0;
    };

    static constexpr int kTickMs = 15000;
    static constexpr int kBannerLifeSec = 600;
    static constexpr int kAgendaRetrySec = 60;
    static constexpr int kAgendaEverySec = 600;
    static constexpr int kRecEverySec = 60;
    static constexpr int kAgendaBackSec = 3600;
    static constexpr int kAgendaAheadSec = 604800;
    static constexpr qint64 kRecentSec = 172800;
    static constexpr int kMaxAnnounced = 3;
    static constexpr int kMaxLeadMin = 60;

    // QML takes the shared instance through create(). env and the hubs outlive the reminders.
    ShReminders(Env &env, const AppState &app, const SettingsStore &settings, ShHomeModel &home, ShToasts &toasts,
                ShLib &library, const ShA11y &a11y, QObject *parent);
    ~ShReminders() override;
    static ShReminders &shared();
    static ShReminders *create(QQmlEngine *, QJSEngine *);

    // Once, and never in screenshot mode: the 15 s tick.
    void start();
    bool started() const { return m_timer != nullptr; }
    // Forgets the account's agenda, recordings and banner; ticks 2 s later while signed in.
    void accountChanged();
    // The meetings changed elsewhere: the next tick reloads the agenda.
    void meetingsChanged();

    // The banner's Start button.
    Q_INVOKABLE void startFromBanner();
    // The banner's Dismiss and close buttons.
    Q_INVOKABLE void dismiss();

    const std::optional<Banner> &banner() const { return m_banner; }
    bool shown() const { return m_banner.has_value(); }
    bool cardShown() const { return m_cardShown; }
    QString bannerTopic() const { return m_banner ? m_banner->topic : QString(); }
    QString bannerWhen() const { return m_banner ? m_banner->when : QString(); }
    Q_INVOKABLE static QString cardLabel(const QString &topic, const QString &when);

    bool silenced() const;
    // Do-not-disturb presence, or the quiet hours at that time.
    bool silencedAt(const QDateTime &now) const;
    // Half-hour steps after midnight; a window across midnight when from is after to.
    static bool quietHours(int from, int to, int minuteOfDay);
    bool heldBySharing() const;
    static QString whenText(qint64 secondsToStart, const QDateTime &start);
    // Milliseconds until whenText() next reads differently, for a start that many ms away;
    // none once it says "Starting now".
    static std::optional<qint64> nextWhenChangeMs(qint64 msToStart);

    // The agenda answer (an object with "items") and the older list (a bare array); none when
    // the body has another shape.
    static std::optional<QList<Item>> readAgenda(const QByteArray &body);
    static std::optional<QList<Item>> readMine(const QByteArray &body);

    void tick();

    // State, for the shell's wiring and tests.
    const QList<Item> &items() const { return m_items; }
    bool itemsOk() const { return m_itemsOk; }
    QDateTime nextAt() const { return m_nextAt; }
    bool loading() const { return m_loading; }
    bool stale() const { return m_stale; }
    const QSet<QString> &done() const { return m_done; }
    const QSet<QString> &recSeen() const { return m_recSeen; }
    bool recPrimed() const { return m_recPrimed; }
    QDateTime recNextAt() const { return m_recNextAt; }
    int generation() const { return m_gen; }

signals:
    void bannerChanged();
    void cardShownChanged();
    // An agenda load or a recording poll finished (applied or dropped).
    void agendaAnswered();
    void recordingsAnswered();

private:
    void setBanner(const std::optional<Banner> &banner);
    void updateCardShown();
    // Rewrites the banner's time text for now and waits for its next change.
    void followClock(int generation);
    // A shown reminder takes the topic its meeting has now (a renamed meeting, or one week of a series).
    void followRename();
    bool signedIn() const;
    void recTick(const QDateTime &now);
    void refresh();
    void recPoll();
    void showReminder(const Item &item, qint64 seconds);
    QCoro::Task<void> refreshTask(int gen, QDateTime from, QDateTime to);
    QCoro::Task<void> recPollTask(int gen, QString method, QString path);
    void applyAgenda(int gen, int status, bool ok, const QByteArray &body, bool fallback);
    void applyRecordings(int gen, bool ok, const QByteArray &body);

    Env &m_env;
    const AppState &m_app;
    const SettingsStore &m_settings;
    ShHomeModel &m_home;
    ShToasts &m_toasts;
    ShLib &m_library;
    const ShA11y &m_a11y;
    std::optional<Banner> m_banner;
    QDateTime m_bannerShownAt;
    bool m_cardShown = false;
    int m_bannerGen = 0;
    QTimer *m_timer = nullptr;
    int m_gen = 0;
    QList<Item> m_items;
    bool m_itemsOk = false;
    QDateTime m_nextAt;
    bool m_loading = false;
    bool m_stale = false;
    QSet<QString> m_done;
    QSet<QString> m_recSeen;
    bool m_recPrimed = false;
    QDateTime m_recNextAt;
    bool m_recBusy = false;
};
