#pragma once
// The Recording page's services: where local recordings go, the free space there, choosing
// another folder, and the spoken sample of the recording prompt.

#include <QObject>
#include <QQmlEngine>

class QTextToSpeech;
class SettingsStore;
class Workspace;

class StRecording : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Empty when this desktop has no voice; otherwise the sample can be spoken.
    Q_PROPERTY(QString voiceMissing READ voiceMissing NOTIFY voiceChanged)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    // The portal opens in the workspace read at each use: tests install their own.
    StRecording(SettingsStore &settings, Workspace &(*workspace)(), QObject *parent);
    static StRecording &shared();
    static StRecording *create(QQmlEngine *, QJSEngine *);

    // The recorder's folder (RcFolders::folder): the stored one when it can be made, else
    // Documents/Tandro.
    Q_INVOKABLE QString folder() const;
    static QString defaultFolder();
    Q_INVOKABLE static QString spaceLine(const QString &path);
    static QString spaceText(double bytes);
    // Stores a chosen folder; the default one is stored as empty.
    void choose(const QString &picked);
    Q_INVOKABLE void pickFolder();
    Q_INVOKABLE void openFolder() const;
    Q_INVOKABLE void manage() const;
    Q_INVOKABLE static void askLocationChanged(bool on);

    QString voiceMissing() const;
    Q_INVOKABLE void speakSample();
    // The text last handed to the voice; for tests.
    QString lastSpoken() const { return m_lastSpoken; }

signals:
    void voiceChanged();

private:
    SettingsStore &m_settings;
    Workspace &(*m_workspace)();
    QTextToSpeech *voice();
    QTextToSpeech *m_voice = nullptr;
    QString m_lastSpoken;
};
