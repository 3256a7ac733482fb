#pragma once
// What the meeting session asks of its window's behaviour (bars, keys, push-to-talk, gallery
// paging, the mini window, shortcuts, announcements and the flashing-video dimmer). The meeting
// window implements it and hands it to the session; a session without a window holds
// MeetingNoWindow, which does nothing.

#include "MtB3.h"
#include "MtMiniModel.h"
#include "MtTileModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QWindow>

class MeetingWindowPort : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting window")
    Q_PROPERTY(MtB3 x READ x NOTIFY xChanged)
    Q_PROPERTY(MtMiniModel *mini READ mini NOTIFY miniChanged)
    Q_PROPERTY(int controlsFocus READ controlsFocus NOTIFY controlsFocusChanged)
    // The tiles the flashing-video dimmer dims now.
    Q_PROPERTY(QStringList dimmed READ dimmed NOTIFY dimmedChanged)

public:
    using QObject::QObject;

    // The session core's points: room entry, after the media connect, the one-second room
    // tick (the layout beacon first, the window's tick, then the share-follow and send
    // statistics of every second), the reset at entry and the tear-down.
    virtual void enterRoom() = 0;
    virtual void afterConnect() = 0;
    virtual void layoutBeaconTick() = 0;
    virtual void tick() = 0;
    virtual void secondTick() = 0;
    virtual void resetRoomMemory() = 0;
    virtual void tearDown() = 0;
    virtual void startShortcuts() = 0;
    virtual void stopShortcuts() = 0;

    // What the tiles ask of the flashing-video dimmer.
    virtual void a11yDimSync() = 0;
    virtual void a11yDimAttach(const QList<MtTileModel> &tiles) = 0;
    virtual void a11yDimStop() = 0;

    // What the views, the features and the app call.
    virtual const MtB3 &x() const = 0;
    virtual MtMiniModel *mini() const = 0;
    virtual int controlsFocus() const = 0;
    virtual QStringList dimmed() const = 0;
    virtual QWindow *window() const = 0;
    // Milliseconds of the window's monotonic clock.
    virtual quint64 nowMs() const = 0;
    virtual void adopt(QWindow *window) = 0;
    virtual void a11ySay(const QString &text, bool important) = 0;
    // The host's waiting list went from `before` to `after` (ticket id and name each).
    virtual void a11yOnWaiting(const QList<QPair<QString, QString>> &before,
                               const QList<QPair<QString, QString>> &after) = 0;
    Q_INVOKABLE virtual void galNote(int pages, int page) = 0;
    Q_INVOKABLE virtual bool galStep(int delta) = 0;
    // The tile under the pointer ("" once it left), for its name chip while names are hidden.
    Q_INVOKABLE virtual void hoverNote(const QString &tileId) = 0;
    Q_INVOKABLE virtual void bringForward() = 0;
    Q_INVOKABLE virtual void toggleFullScreen() = 0;
    // Shows the participants in a window of their own, making it the first time.
    Q_INVOKABLE virtual void partWindowOpen() = 0;
    // Shows or hides the host's advanced sharing card.
    Q_INVOKABLE virtual void setAdvancedShare(bool on) = 0;
    // The host's card, in the room and while no dialog is open; the open menu closes.
    Q_INVOKABLE virtual void openAdvancedShare() = 0;
    // The account the tasks menu preselects when it opens next; empty for none.
    virtual void setTasksPrefill(const QString &userId) = 0;

signals:
    void xChanged();
    void miniChanged();
    void controlsFocusChanged();
    void dimmedChanged();
};

// The window of a session that has none: no bars to slide, no keys, nothing to say.
class MeetingNoWindow : public MeetingWindowPort
{
    Q_OBJECT

public:
    using MeetingWindowPort::MeetingWindowPort;
    void enterRoom() override {}
    void afterConnect() override {}
    void layoutBeaconTick() override {}
    void tick() override {}
    void secondTick() override {}
    void resetRoomMemory() override {}
    void tearDown() override {}
    void startShortcuts() override {}
    void stopShortcuts() override {}
    void a11yDimSync() override {}
    void a11yDimAttach(const QList<MtTileModel> &) override {}
    void a11yDimStop() override {}
    const MtB3 &x() const override { return m_x; }
    MtMiniModel *mini() const override { return nullptr; }
    int controlsFocus() const override { return 0; }
    QStringList dimmed() const override { return {}; }
    QWindow *window() const override { return nullptr; }
    quint64 nowMs() const override
    {
        static const QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return quint64(clock.elapsed());
    }
    void adopt(QWindow *) override {}
    void a11ySay(const QString &, bool) override {}
    void a11yOnWaiting(const QList<QPair<QString, QString>> &, const QList<QPair<QString, QString>> &) override {}
    void galNote(int, int) override {}
    void hoverNote(const QString &) override {}
    bool galStep(int) override { return false; }
    void bringForward() override {}
    void toggleFullScreen() override {}
    void partWindowOpen() override {}
    void setAdvancedShare(bool) override {}
    void openAdvancedShare() override {}
    void setTasksPrefill(const QString &userId) override
    {
        m_x.tasksPrefill = userId;
        emit xChanged();
    }

private:
    MtB3 m_x;
};
