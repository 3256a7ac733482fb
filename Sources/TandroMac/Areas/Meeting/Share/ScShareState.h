#pragma once
// The process-wide share flags other features read: whether this app shares, whether the
// picker is open, the share-time helper windows, and what runs just before a share starts.

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <vector>

class ScShareState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sharing READ sharing NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)

public:
    static ScShareState &shared();
    using QObject::QObject;

    bool sharing() const { return m_sharing; }
    void setSharing(bool on);
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool on);

    // Windows of the app shown only while sharing (bar, frames, layout window), by window id.
    QList<quint32> helperWindowIds() const { return m_helpers; }
    void addHelper(quint32 id);
    void removeHelper(quint32 id);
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

private:
    bool m_sharing = false;
    bool m_pickerOpen = false;
    QList<quint32> m_helpers;
    quint32 m_kept = 0;
    QRect m_barFrame;
};
