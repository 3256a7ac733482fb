#pragma once
// The Video page's rules that several of its parts share: the background choice and the
// user's own background pictures, the colour filters, the preview's turn and the appearance
// levels. Stateless; the settings store holds everything.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class SettingsStore;
class StBgThumbs;

class StVideo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList filterNames READ filterNames CONSTANT)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StVideo(SettingsStore &settings, StBgThumbs &thumbs, QObject *parent);
    static StVideo &shared();
    static StVideo *create(QQmlEngine *, QJSEngine *);

    // "bgImages": paths split at line feeds, empty pieces dropped.
    Q_INVOKABLE QStringList bgImages() const;
    static QStringList bgImages(const SettingsStore &settings);
    // Mode 1 blur, 2 with a path the picture, anything else none; the picture is kept otherwise.
    Q_INVOKABLE void chooseBackground(int mode, const QString &path);
    static void chooseBackground(SettingsStore &settings, int mode, const QString &path);
    // Adds a picture the user picked and chooses it; a file that is not a readable picture is
    // refused with a sentence saying so (empty when added). A video is added once its first
    // frame decodes; its refusal comes through StBgThumbs.
    Q_INVOKABLE QString addBackground(const QString &path);
    // Appends the path to the user's backgrounds unless listed, and chooses it.
    static void keepBackground(SettingsStore &settings, const QString &path);
    Q_INVOKABLE QString addBackgroundUrl(const QUrl &url);
    Q_INVOKABLE void removeBackground(const QString &path);
    // A user tile's name: the file name without its last extension.
    Q_INVOKABLE static QString backgroundName(const QString &path);
    Q_INVOKABLE static bool isVideo(const QString &path);
    // Shows the file dialog; the answer goes through addBackground, and its sentence comes
    // through backgroundPicked.
    Q_INVOKABLE void pickBackground();

    static QStringList filterNames();
    Q_INVOKABLE static QColor filterSwatch(int n);
    // "video.zoomFilter", filled once from the older "video.filter" when empty.
    Q_INVOKABLE QString filterPref();
    Q_INVOKABLE void chooseFilter(const QString &value);

    // The stored turn, 0 for anything but 90, 180 and 270; the next quarter turn.
    Q_INVOKABLE int rotation() const;
    Q_INVOKABLE void rotate();
    // A slider's value, stored rounded within 0 to 100.
    Q_INVOKABLE void setTouchUpLevel(double value);
    Q_INVOKABLE void setLowLightLevel(double value);

signals:
    void backgroundPicked(const QString &refusal);

private:
    SettingsStore &m_settings;
    StBgThumbs &m_thumbs;
};
