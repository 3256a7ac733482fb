#pragma once
// The presenter's half of remote control: answers requests (through the ask window), grants and
// ends control, turns the controller's input into synthetic events on this computer, keeps the
// presenter in charge (own mouse pauses the controller, Esc twice ends it) and serves the
// "Remote control" menu. Main thread.

#include "RmClipWatch.h"
#include "ScShareHubs.h"
#include "RmMenuRow.h"
#include "RmShareInfo.h"
#include "RmWire.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPoint>
#include <QQmlEngine>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <optional>

class InputInjector;
class InputWatch;
template <typename Row> class ShRowModel;

class RmHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(QString controllerId READ controllerId NOTIFY changed)
    Q_PROPERTY(QString controllerName READ controllerName NOTIFY changed)
    Q_PROPERTY(int otherPeople READ otherPeople NOTIFY changed)
    Q_PROPERTY(bool barButtonShown READ barButtonShown NOTIFY changed)
    // The ask window's content: who asks; empty while no ask is open.
    Q_PROPERTY(QString askName READ askName NOTIFY askChanged)
    Q_PROPERTY(QRect askOver READ askOver NOTIFY askChanged)
    // The "Remote control" menu's rows: kind, text, checked and peerId.
    Q_PROPERTY(QAbstractItemModel *menu READ menu CONSTANT)

public:
    // Null injector: the session's default backend.
    RmHost(MeetingBridge *bridge, const ScShareHubs &hubs, QObject *parent = nullptr,
           std::unique_ptr<InputInjector> injector = nullptr);
    ~RmHost() override;

    // What the share around the host tells it and shows for it; the share controller implements
    // it. Without one nothing is shared and no notice shows.
    class Share
    {
    public:
        virtual ~Share() = default;
        virtual RmShareInfo shareInfo() const = 0;
        virtual void toast(const QString &text) = 0;
    };
    // The clock, and which of the app's own windows take the pointer and the keys; the
    // desktop's unless set.
    class Desk
    {
    public:
        virtual ~Desk() = default;
        // Seconds of uptime.
        virtual double now() const = 0;
        // Whether the window on top at a global point is one of the app's own that takes the
        // pointer.
        virtual bool ownWindowAt(QPoint at) const = 0;
        // Whether a typed key would reach one of the app's own windows now.
        virtual bool ownWindowHasKeys() const = 0;
    };
    // Each outlives the host; null puts the default back.
    void setShare(Share *share) { m_share = share; }
    void setDesk(Desk *desk) { m_desk = desk; }

    QString controllerId() const { return m_controllerId; }
    QString controllerName() const { return m_controllerName; }
    int otherPeople() const { return m_otherPeople; }
    bool barButtonShown() const;
    QString askName() const { return m_pendingId.isEmpty() ? QString() : m_pendingName; }
    QRect askOver() const { return m_askOver; }
    // Where the ask window's top-left corner goes: centred over the shared area, a third of
    // the free height below its top; a lost area counts as 1280x720 at the origin.
    Q_INVOKABLE QPoint askTopLeft() const;
    bool keysAllowed() const { return m_keysAllowed; }
    bool paused() const { return clock() < m_pausedUntil; }
    // Control packets refused because they came from someone who does not control.
    int refusedPackets() const { return m_refused; }
    InputInjector &injector() { return *m_injector; }
    // How long an unasked grant waits for the viewer's confirmation.
    void setAckWait(int ms) { m_ackTimer.setInterval(ms); }

    void onMessage(const QString &type, const QString &fromId, const QJsonObject &o);
    void tick();
    void stop(bool tell, const QString &why);
    Q_INVOKABLE void stopByPresenter(const QString &why);
    // Screenshot mode's picture of a controlled screen: a controller by name, nothing injected.
    void showSampleController(const QString &name) { setController(QStringLiteral("sample"), name); }
    QList<RmMenuRow> menuRows() const;
    // Filled when first asked for, then kept up to date.
    QAbstractItemModel *menu() const;
    Q_INVOKABLE void menuAction(int kind, bool checked, const QString &peerId, const QString &text);
    void give(const QString &id, const QString &name);
    Q_INVOKABLE void approve(bool keys);
    Q_INVOKABLE void decline();

    // The guard's inputs: a look at where the pointer is, and the presenter's own clicks and Esc.
    void pollPointer();
    void physicalMouse(bool isMove, QPoint at);
    void physicalEsc();

signals:
    void changed();
    void askChanged();

private:
    RmShareInfo shareInfo() const { return m_share ? m_share->shareInfo() : RmShareInfo{}; }
    void toast(const QString &text)
    {
        if (m_share)
            m_share->toast(text);
    }
    bool ownWindowAt(QPoint at) const;
    bool ownWindowHasKeys() const;

    Share *m_share = nullptr;
    Desk *m_desk = nullptr;
    double clock() const;
    void start(const QString &id, const QString &name, bool keys, bool tellIfRefused);
    void showAsk(const QString &id, const QString &name, const QRect &over);
    void closeAsk();
    void deny(const QString &to, const QString &reason);
    void inject(const QJsonObject &o);
    void injectPointer(const QString &kind, const QJsonObject &o, const RmShareInfo &info);
    void injectKey(const QJsonObject &o);
    void releaseHeld();
    void installMonitors();
    void removeMonitors();
    void clipFromController(const QJsonObject &o);
    void clipChanged();
    void setController(const QString &id, const QString &name);
    void refuse(const QString &type);
    void refreshMenu() const;

    ScShareHubs m_hubs;
    ShRowModel<RmMenuRow> *m_menu;
    mutable bool m_menuAsked = false;
    RmWire m_wire;
    std::unique_ptr<InputInjector> m_injector;
    QString m_controllerId;
    QString m_controllerName;
    int m_otherPeople = 0;
    bool m_keysAllowed = false;
    QString m_pendingId;
    QString m_pendingName;
    QRect m_askOver;
    double m_pausedUntil = 0;
    double m_lastPauseNote = -1e9;
    double m_lastEsc = 0;
    QHash<QString, double> m_requestTimes;
    QSet<int> m_heldKeys; // virtual-key codes
    int m_heldButtons = 0;
    bool m_awaitAck = false;
    QTimer m_ackTimer;
    QTimer m_guard;
    std::unique_ptr<InputWatch> m_watch;
    RmClipWatch m_clip{m_hubs.pasteboard};
    QString m_clipLast;
    bool m_clipBigNoted = false;
    std::optional<QPoint> m_lastPhysical;
    double m_lastInjectAt = -1e9;
    QPoint m_lastInjectPoint;
    double m_lastEscInjected = -1e9;
    int m_refused = 0;
};
