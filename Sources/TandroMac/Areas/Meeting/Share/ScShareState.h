#pragma once
// The process-wide share flags other features read: whether this app shares, whether the
// picker is open, the share-time helper windows, and what runs just before a share starts.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QWindow;

class ScShareState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sharing READ sharing NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)

public:
    static ScShareState &shared();
    explicit ScShareState(QObject *parent = nullptr);

    bool sharing() const { return m_sharing; }
    void setSharing(bool on);
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool on);

    // Windows of the app shown only while sharing (bar, frames, layout window), by window id.
    // A helper is never shown to the participants; one added while new helpers are held stays
    // invisible until the capture leaves it out (revealHeld) or for a second at most.
    QList<quint32> helperWindowIds() const { return m_helpers; }
    void addHelper(quint32 id);
    void removeHelper(quint32 id);
    // Set by the running share: a screen share that shows the app's own windows holds new helpers.
    bool holdNewHelpers = false;
    // Grows by one per held window, never reset.
    qint64 heldSeq = 0;
    // Shows again the held windows whose hold number is at most `seq`.
    void revealHeld(qint64 seq);
    // The held windows, oldest first.
    QList<QWindow *> heldWindows() const;
    // The app's shown windows that never go into a share (a window sets the property
    // "tandroPrivate": settings, the picker, notification cards) and are not helpers.
    QList<quint32> privateWindowIds() const;
    // The app's window a screen share captures all the same (the drawing layer); 0 for none.
    quint32 keptWindowId() const { return m_kept; }
    void setKeptWindow(quint32 id);

    // Where the open share bar's window lies on the screen; empty while none is open.
    QRect barFrame() const { return m_barFrame; }
    void setBarFrame(const QRect &frame);

    // Run in order just before a share starts (annotation, captions and recording prepare).
    std::vector<std::function<void()>> willStart;
    void runWillStart();
    // Set by the running share: the helper set changed, so the capture plan may have to.
    std::function<void()> onHelpersChanged;

signals:
    void changed();

protected:
    // A private window about to be shown is marked as never shared before it maps.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QWindow> window;
        qreal opacity = 1;
        qint64 seq = 0;
    };
    QList<Held> m_held;
    bool m_sharing = false;
    bool m_pickerOpen = false;
    QList<quint32> m_helpers;
    quint32 m_kept = 0;
    QRect m_barFrame;
};
