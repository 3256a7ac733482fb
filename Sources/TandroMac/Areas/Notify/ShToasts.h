#pragma once
// The floating notification cards: one frameless, non-activating, always-on-top panel per card,
// stacked in the bottom-right corner of the screen, newest at the bottom, at most three;
// timed out by a 0.5 s life timer and held while the pointer rests on them. Main thread only.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QQuickWindow;
class QScreen;
class QTimer;

class SettingsStore;
class ShNotifyHost;
class ShTray;
class ShWindowGuard;
class Workspace;

class ShToasts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the cards' panels are given the instance that made them")

public:
    using Clock = std::function<QDateTime()>;

    // Kinds 0 to 89 are chat conversations.
    static constexpr int kRecordingReady = 90;
    static constexpr int kUpcomingMeeting = 91;
    static constexpr int kLocalRecordingReady = 92;

    static constexpr int kWidth = 344;
    static constexpr int kEdge = 12;
    static constexpr int kGap = 8;
    static constexpr int kMaxCards = 3;
    static constexpr int kLifeTickMs = 500;
    static constexpr int kMeetingLifeSec = 60;
    static constexpr int kLifeSec = 5;
    static constexpr int kAfterHoverSec = 2;
    static constexpr int kMinFitting = 40;
    static constexpr int kFallbackHeight = 84;

    struct Card
    {
        int serial = 0; // unique for the run; the first card is 1
        int kind = 0;
        QString id;
        std::optional<QDateTime> expireAt; // none: the card never closes by itself
        bool hover = false;
        int height = 0;
        QPointer<QQuickWindow> panel;
    };

    // No default argument: the shared instance is the app's; tests make their own with a clock.
    // The hubs outlive the toasts.
    // workspace is asked at each use: the backend may be replaced while the cards live.
    ShToasts(Clock now, const ShWindowGuard &guard, const SettingsStore &settings, ShTray &tray,
             std::function<Workspace &()> workspace, QObject *parent);
    ~ShToasts() override;
    static ShToasts &shared();

    // The engine that builds the panels; without one, the main window's engine is used.
    void setEngine(QQmlEngine *engine) { m_engine = engine; }
    // What the cards and reminders reach in other areas; the app's wiring hands it over.
    void setHost(ShNotifyHost *host) { m_host = host; }
    ShNotifyHost *host() const { return m_host; }

    void show(int kind, const QString &id, const QString &title, const QString &sender, const QString &preview);
    Q_INVOKABLE void close(int serial);
    // The card's click: its action, then the card goes.
    Q_INVOKABLE void open(int serial);
    Q_INVOKABLE void hover(int serial, bool over);
    // Whether a card's "Open recording" can act: a local recording opens its file with the
    // system, a cloud one needs the recordings area.
    Q_INVOKABLE bool canOpenRecordings(int kind) const;
    // Every card at once, and the life timer with them (sign-out).
    void closeAll();

    // True when no window of the app can be seen: the chat notifier then posts a system notice.
    static bool appHidden();

    const QList<Card> &cards() const { return m_cards; }
    bool timerRunning() const { return m_timer != nullptr; }
    // Closes the expired cards that the pointer is not on; the life timer's work.
    void lifeTick();

    // The panel's height for the card's own height: rounded up, and 84 below 40.
    static int panelHeight(qreal fitting);
    static std::optional<QDateTime> expiryFor(int kind, bool sticky, const QDateTime &now);
    // The panels' frames, newest first, in the screen's visible area: at its bottom right, or
    // clear of `avoid` (the text field the person types in) when they would cover it.
    static QList<QRect> stack(const QRect &visible, const QList<int> &heightsNewestFirst, const QRect &avoid = {});

signals:
    void cardsChanged();
    // A chat card was opened: the shell shows the chat page on its conversation.
    void chatOpened(int kind, const QString &id);

private:
    static QRect focusedInput();
    QQuickWindow *makePanel(int serial, int kind, const QString &title, const QString &sender, const QString &preview,
                            int *height);
    QQmlEngine *engine() const;
    QScreen *screen() const;
    void layout();
    void startTimer();
    void stopTimer();
    qsizetype indexOf(int serial) const;

    void activateApp() const;

    Clock m_now;
    const ShWindowGuard &m_guard;
    const SettingsStore &m_settings;
    ShTray &m_tray;
    // Opens a local recording's file.
    std::function<Workspace &()> m_workspace;
    ShNotifyHost *m_host = nullptr;
    QPointer<QQmlEngine> m_engine;
    QList<Card> m_cards;
    int m_nextSerial = 0;
    QTimer *m_timer = nullptr;
};
