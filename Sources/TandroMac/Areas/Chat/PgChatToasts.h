#pragma once
// The background chat poller and the new-message notifier: while the chat page is hidden it
// loads the conversation list every 20 s (longer after failures, back to 20 s on success), and
// after every list load it announces what advanced: at most three conversations, one
// notification each, as a card while a window shows, else as a desktop notification.

#include "PgA11y.h"
#include "PgChatRecords.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <functional>

class Announcer;
class AppState;
class PgChatModel;
class SettingsStore;
class SystemNotifier;
class QTimer;

class PgChatToasts : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 20000;
    static constexpr int kMaxIntervalMs = 320000;
    static constexpr int kMaxPerList = 3;

    // What the notification rules read of the app, and the card and sound they give; the
    // app's wiring implements it.
    class Env
    {
    public:
        virtual ~Env() = default;
        virtual QDateTime now() const = 0;
        virtual bool appHidden() const = 0;
        virtual bool inMeeting() const = 0;
        virtual bool sharing() const = 0;
        virtual int presence() const = 0;
        // The meeting the user is in now, empty outside one: its own chat is read in its window.
        virtual QString meetingId() const { return {}; }
        // A floating card.
        virtual void card(int kind, const QString &id, const QString &title, const QString &sender,
                          const QString &preview) = 0;
        virtual void sound() = 0;
    };

    // env, notifier and announcer outlive the poller.
    PgChatToasts(PgChatModel &model, Env &env, const AppState &app, const SettingsStore &settings,
                 SystemNotifier &notifier, Announcer &announcer, QObject *parent = nullptr);
    // The app's poller, which its wiring makes and sets before anything asks for it.
    static PgChatToasts &shared();
    static void setShared(PgChatToasts *toasts);

    // Starts the background poll once.
    void start();
    QCoro::Task<> poll();
    void afterList(PgChatModel &model);
    int intervalMs() const { return m_intervalMs; }
    bool started() const { return m_timer != nullptr; }
    bool polling() const { return m_busy; }
    // Latest messages of announced conversations are being fetched.
    bool fetching() const { return m_fetching > 0; }

    // The notification rules that read the settings.
    bool quiet() const;
    bool dnd() const;
    bool silenced() const;
    bool silencedBySharing() const;
    // The chat sound, unless the rules hold it.
    void sound();

signals:
    // A notification reached the desktop or a card: kind, id, title, sender, preview.
    void announced(int kind, const QString &id, const QString &title, const QString &sender, const QString &preview);
    // A notification was clicked and its conversation opened: the shell shows the chat page.
    void chatOpened(int kind, const QString &id);

private:
    struct Candidate
    {
        int kind;
        QString id;
        QString title;
        quint64 from;
        quint64 last;
    };
    QCoro::Task<> fetchAndShow(QList<Candidate> candidates, QString base, QString meId, QString meName,
                               QSet<QString> matchSet, bool preview);
    void show(int kind, const QString &id, const QString &title, const QString &sender, const QString &preview);
    void onActivated(const QString &tag);
    // New messages of the open conversation from a poll: spoken, and the chat sound.
    void polled(const QList<PgChatMsg> &page, const QHash<QString, int> &known, bool hadMessages);

    PgChatModel &m_model;
    Env &m_env;
    const AppState &m_app;
    const SettingsStore &m_settings;
    SystemNotifier &m_notifier;
    PgA11y m_a11y;
    QHash<QString, quint64> m_seen;
    bool m_primed = false;
    quint64 m_since = 0;
    QTimer *m_timer = nullptr;
    bool m_busy = false;
    int m_fetching = 0;
    int m_intervalMs = kIntervalMs;
};
