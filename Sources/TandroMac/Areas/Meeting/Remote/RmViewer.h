#pragma once
// The controlling side of remote control for one meeting: asks a presenter for control, follows
// the answers through the core's state machine, and while controlling forwards the pointer,
// wheel and keys of the input surface. One per meeting (shared(for:)); main thread.

#include "RmClipWatch.h"
#include "RmWire.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QSizeF>
#include <QTimer>

#include <functional>
#include <optional>

class Pasteboard;
class RmHost;
struct tdx_rm_machine;
struct tdx_rm_throttle;

class RmViewer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per meeting, from shared(for:)")
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(bool keys READ keys NOTIFY changed)
    Q_PROPERTY(QString sharerId READ sharerId NOTIFY changed)
    Q_PROPERTY(QString sharerName READ sharerName NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)

public:
    RmViewer(MeetingBridge *bridge, Pasteboard &pasteboard, QObject *parent = nullptr);
    ~RmViewer() override;
    // The meeting's viewer, made on first use with `pasteboard` for the shared clipboard.
    static RmViewer *shared(MeetingBridge *bridge, Pasteboard &pasteboard);
    // Some meeting's viewer holds the keyboard: the meeting's own shortcuts wait.
    static bool keysCaptured();
    // The give-up shortcut: ends control of this screen first, else gives up control of another.
    static bool revokeShortcut();

    int state() const;
    bool keys() const { return m_keys; }
    QString sharerId() const { return m_sharerId; }
    QString sharerName() const { return m_sharerName; }
    QString note() const { return m_note; }
    QString bannerText() const;
    QString displayName() const;
    bool focused() const { return m_focused; }

    QPointer<RmHost> host;
    // Milliseconds of uptime for the move throttle; tests drive it.
    std::function<quint64()> nowMs;

    static QString sharerOf(const QString &tileId);
    Q_INVOKABLE QString tileSharer(const QString &tileId) const { return sharerOf(tileId); }
    Q_INVOKABLE bool canOffer(const QString &tileId) const;
    // The display name of a share tile's sharer, for the request's confirmation.
    Q_INVOKABLE QString sharerNameFor(const QString &tileId) const { return m_wire.nameOf(sharerOf(tileId)); }
    // The stage's options row for a share tile: its title, empty when none.
    Q_INVOKABLE QString menuTitle(const QString &tileId) const;
    Q_INVOKABLE void menuAction(const QString &tileId);
    // Sends the request for the tile's sharer (after the user confirmed it).
    Q_INVOKABLE void request(const QString &tileId);
    Q_INVOKABLE void bannerButton();
    // How many overlays of a share tile are shown.
    Q_INVOKABLE void viewed(const QString &tileId, bool shown);
    int viewedCount(const QString &tileId) const { return m_viewed.value(tileId); }

    // The input surface's events: points in the surface, y down; buttons 0 left, 1 right, 2 other.
    Q_INVOKABLE bool press(int button, QPointF at, QSizeF in);
    Q_INVOKABLE void release(int button, QPointF at, QSizeF in);
    Q_INVOKABLE void move(QPointF to, QSizeF in);
    Q_INVOKABLE void wheel(double steps, QPointF at, QSizeF in);
    // A Qt key; returns whether it was consumed.
    Q_INVOKABLE bool key(int qtKey, bool down, bool ctrl, bool alt);
    Q_INVOKABLE void setFocused(bool on);
    void releaseAll(bool keysToo);

    void onData(const QByteArray &payload, const std::optional<QString> &sender);
    bool onMessage(const QString &type, const QString &fromId, const QJsonObject &o);
    void watchTick();
    void askTimedOut();
    void end(bool tell, const QString &why);

    // The Windows virtual-key code of a Qt key, 0 when it has none.
    static int vkOf(int qtKey);
    Q_INVOKABLE int vkFor(int qtKey) const { return vkOf(qtKey); }

signals:
    void changed();
    void sent(const QString &type);

private:
    void apply(int event, bool flag = false, bool clip = false, const QString &reason = {});
    void showNote(const QString &text);
    void syncWatch();
    std::optional<QPointF> map(QSizeF in, QPointF at, bool clamp) const;
    std::optional<QSize> frameSize(const QString &identity) const;
    void sendInput(const QVariantMap &o);
    void clipFromSharer(const QJsonObject &o);
    void clipChanged();

    MeetingBridgeRef m_bridge;
    RmWire m_wire;
    tdx_rm_machine *m_machine = nullptr;
    tdx_rm_throttle *m_throttle = nullptr;
    bool m_keys = false;
    QString m_sharerId;
    QString m_sharerName;
    QString m_note;
    bool m_clipOn = false;
    bool m_given = false;
    bool m_focused = false;
    int m_buttons = 0;
    QSet<int> m_heldKeys;
    QString m_clipLast;
    bool m_clipBigNoted = false;
    Pasteboard &m_pasteboard;
    RmClipWatch m_clipWatch;
    QTimer m_askTimer;
    QTimer m_noteTimer;
    QTimer m_watch;
    QHash<QString, int> m_viewed;
    double m_wheelCarry = 0;
};
