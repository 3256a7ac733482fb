#pragma once
// The sharer's floating "Presenter layout" window: what participants see (the share's latest
// picture, refreshed twice a second while the window is open) and the three layout cards.
// The share controller opens it over the shared area, closes it, and owns the layout. Main
// thread; the share track hands its pictures over on a media thread.

#include "MediaHooks.h"
#include "VideoFrame.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QRect>
#include <QTimer>

#include <memory>
#include <mutex>

class QWindow;
class ScShareState;
class ShareController;
namespace tandro::room {
class LocalVideoTrack;
}

class ScLayoutWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QRect place READ place NOTIFY shownChanged)
    Q_PROPERTY(int layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(quint64 pictureSeq READ pictureSeq NOTIFY pictureChanged)
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    static constexpr int kWidth = 596;
    static constexpr int kHeight = 648;

    explicit ScLayoutWindow(ShareController &controller);
    ~ScLayoutWindow() override;

    bool shown() const { return m_shown; }
    QRect place() const { return m_place; }
    int layout() const;
    quint64 pictureSeq() const { return m_seq; }
    QImage picture() const { return m_picture; }
    static QStringList names();

    // Centred on the rectangle (screen coordinates); nothing when already open. The share bar's
    // controls stay clear: the window goes beside them, inside the bounds, where they would be covered.
    void openOver(const QRect &area, std::shared_ptr<tandro::room::LocalVideoTrack> track,
                  const QRect &keepClear = {}, const QRect &bounds = {});
    static QRect placeOver(const QRect &area, const QRect &keepClear, const QRect &bounds);
    Q_INVOKABLE void close();
    Q_INVOKABLE void choose(int index);
    // The window is the share's own: kept out of the capture while it is shown.
    Q_INVOKABLE void attachWindow(QWindow *window);
    Q_INVOKABLE void detachWindow(QWindow *window);
    // The refresh step; public so tests run it without waiting.
    void refresh();

signals:
    void shownChanged();
    void layoutChanged();
    void pictureChanged();

private:
    class Tap;

    ShareController &m_ctl;
    ScShareState &m_state;
    std::shared_ptr<tandro::room::LocalVideoTrack> m_track;
    std::unique_ptr<Tap> m_tap;
    QTimer m_pump;
    QImage m_picture;
    quint64 m_seq = 0;
    QRect m_place;
    bool m_shown = false;
};
