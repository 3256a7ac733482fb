#pragma once
// Watches for a meeting of the user that runs on another device (a long poll keyed by an
// entity tag, while the signed-in main window is on screen) and publishes the Home tab's strip;
// Switch moves that meeting to this computer and enters it here as host. Main thread only.

#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

#include <QCoroTask>

class QTimer;

class AppState;
class ShHomeModel;
class ShWindowGuard;
struct ApiReply;

class ShSwitchCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QString tag READ tag NOTIFY tagChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    static inline const QString kDefaultTag = QStringLiteral("IN PROGRESS · ON YOUR OTHER DEVICE");
    static inline const QString kDefaultTitle = QStringLiteral("Your meeting");
    static constexpr int kTickMs = 1000;
    static constexpr qint64 kQuickAnswerMs = 300;
    // How long the service may hold a long poll; one answered at once, with nothing changed,
    // means it does not hold them, and the next request waits this long instead of a tick.
    static constexpr qint64 kLongPollMs = 15000;

    // The hubs outlive the center; QML takes the shared instance through create().
    // nowMs: a monotonic clock in milliseconds; the process's own when empty.
    ShSwitchCenter(ShHomeModel &home, const AppState &app, const ShWindowGuard &guard, QObject *parent,
                   std::function<qint64()> nowMs = {});
    static ShSwitchCenter &shared();
    static ShSwitchCenter *create(QQmlEngine *, QJSEngine *);

    bool visible() const { return m_visible; }
    QString tag() const { return m_tag; }
    QString title() const { return m_title; }
    bool running() const { return m_timer != nullptr; }
    bool busy() const { return m_busy; }

    void start();
    void stop();
    Q_INVOKABLE void switchHere();
    // The strip's Close button: this meeting stays away until the service reports none.
    Q_INVOKABLE void dismiss();

    // Only letters and digits stay unencoded.
    static QString encodeTag(const QString &etag);

signals:
    void visibleChanged();
    void tagChanged();
    void titleChanged();
    // One poll answer was handled (or dropped).
    void answered();
    // One check ran (a tick, or at once after a held answer), whether or not it sent a request.
    void checked();

private:
    void check();
    QCoro::Task<void> poll(QString path, QString token, QString sentEtag);
    void handleAnswer(const ApiReply &answer, const QString &token, const QString &sentEtag, qint64 elapsedMs);
    void setVisible(bool visible);
    bool mainWindowAway() const;

    ShHomeModel &m_home;
    const AppState &m_app;
    const ShWindowGuard &m_guard;

    const QString m_get = QStringLiteral("GET");
    QTimer *m_timer = nullptr;
    bool m_visible = false;
    QString m_tag = kDefaultTag;
    QString m_title = kDefaultTitle;
    bool m_busy = false;
    QString m_etag;
    QString m_etagToken;
    QString m_meeting;
    QString m_topic;
    QString m_hidden;
    std::function<qint64()> m_now;
    qint64 m_quietUntil = 0;
};
