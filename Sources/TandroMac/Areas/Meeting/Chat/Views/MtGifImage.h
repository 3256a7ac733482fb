#pragma once
// An animated GIF in a view: loaded through MtGifFetch (the allowed hosts and the caps), drawn
// to fit or to fill its box, a plain fill while it loads and when it cannot be shown.

#include "MtGifFetch.h"
#include "SettingsStore.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>

class MtGifImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    // Fill the box and crop what overflows, instead of fitting inside it.
    Q_PROPERTY(bool crop MEMBER m_crop NOTIFY lookChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY lookChanged)
    Q_PROPERTY(QColor placeholder MEMBER m_placeholder NOTIFY lookChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY statusChanged)
    Q_PROPERTY(int frame READ frame NOTIFY frameChanged)
    // Moving now: playing, loaded with more than one frame, and "accessibility.disableGif" off.
    Q_PROPERTY(bool animating READ animating NOTIFY frameChanged)
    // Where "accessibility.disableGif" is read; the view sets the app's store. Without one it plays.
    Q_PROPERTY(SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    enum class Status { Empty, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit MtGifImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool playing() const { return m_playing; }
    void setPlaying(bool on);
    Status status() const { return m_status; }
    int frameCount() const { return int(m_frames.frames.size()); }
    int frame() const { return m_frame; }
    bool animating() const { return m_timer.isActive(); }
    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void playingChanged();
    void lookChanged();
    void statusChanged();
    void frameChanged();
    void settingsChanged();

protected:
    void componentComplete() override;

private:
    QCoro::Task<> start();
    // Starts or stops the animation by `playing` and the setting.
    void schedule();
    void advance();

    QPointer<SettingsStore> m_settings;
    QMetaObject::Connection m_settingsLink;
    QUrl m_source;
    bool m_playing = true;
    bool m_crop = false;
    qreal m_radius = 0;
    QColor m_placeholder = Qt::transparent;
    Status m_status = Status::Empty;
    MtGifFrames m_frames;
    int m_frame = 0;
    int m_gen = 0;
    QTimer m_timer;
};
