#pragma once
// The Video page's rules that several of its parts share: the background choice and the
// user's own background pictures, the colour filters, the preview's turn and the appearance
// levels. Stateless; the settings store holds everything.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class StVideo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList filterNames READ filterNames CONSTANT)

public:
    explicit StVideo(QObject *parent = nullptr);

    // "bgImages": paths split at line feeds, empty pieces dropped.
    Q_INVOKABLE static QStringList bgImages();
    // Mode 1 blur, 2 with a path the picture, anything else none; the picture is kept otherwise.
    Q_INVOKABLE static void chooseBackground(int mode, const QString &path);
    // Adds a picture the user picked and chooses it; a file that is not a readable picture is
    // refused with a sentence saying so (empty when added). A video is added once its first
    // frame decodes; its refusal comes through StBgThumbs.
    Q_INVOKABLE static QString addBackground(const QString &path);
    // Appends the path to the user's backgrounds unless listed, and chooses it.
    static void keepBackground(const QString &path);
    Q_INVOKABLE static QString addBackgroundUrl(const QUrl &url);
    Q_INVOKABLE static void removeBackground(const QString &path);
    // A user tile's name: the file name without its last extension.
    Q_INVOKABLE static QString backgroundName(const QString &path);
    Q_INVOKABLE static bool isVideo(const QString &path);
    // Shows the file dialog; the answer goes through addBackground.
    Q_INVOKABLE static QString pickBackground();

    static QStringList filterNames();
    Q_INVOKABLE static QColor filterSwatch(int n);
    // "video.zoomFilter", filled once from the older "video.filter" when empty.
    Q_INVOKABLE static QString filterPref();
    Q_INVOKABLE static void chooseFilter(const QString &value);

    // The stored turn, 0 for anything but 90, 180 and 270; the next quarter turn.
    Q_INVOKABLE static int rotation();
    Q_INVOKABLE static void rotate();
    // Stored levels are shown within 0 to 100; a slider's value is stored rounded.
    Q_INVOKABLE static int level(const QString &key, int fallback);
    Q_INVOKABLE static void setLevel(const QString &key, double value);
};
