#pragma once
// The pictures of the background tiles: a picture file opened once, a video's first frame
// decoded off the main thread once per run; and a video the user adds, which joins the list
// only once its first frame decodes. Main thread, except the decoding job.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>

#include <functional>

class SettingsStore;

class StBgThumbs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Longest edge of a video's thumbnail, in pixels.
    static constexpr int kVideoEdge = 320;

    static StBgThumbs &shared();
    static StBgThumbs *create(QQmlEngine *, QJSEngine *);

    // The cached picture, or null while a video's frame is on its way or a file cannot be read.
    QImage image(const QString &path);
    // Decodes the video's first frame; when it decodes the video is added to the user's
    // backgrounds and chosen, else a sentence saying why goes to `refused`.
    void addVideo(const QString &path);
    bool pending(const QString &path) const { return m_pending.contains(path); }

    // Reads a video's first frame on a worker thread; tests give their own.
    std::function<QImage(const QString &path, int maxEdge, QString *error)> decode;

signals:
    // A video's thumbnail joined the cache.
    void changed();
    void refused(const QString &sentence);

private:
    explicit StBgThumbs(SettingsStore &settings, QObject *parent = nullptr);
    void startVideo(const QString &path, bool adding);
    void videoDone(const QString &path, const QImage &frame, const QString &error, bool adding);

    SettingsStore &m_settings;
    QHash<QString, QImage> m_cache;
    QSet<QString> m_pending;
};
