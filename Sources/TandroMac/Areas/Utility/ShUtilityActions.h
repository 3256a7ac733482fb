#pragma once
// What the utility windows' views ask of their owners: closing themselves and opening links.
// Main thread.

#include <QObject>
#include <QQmlEngine>

#include <functional>

class AppState;
class SettingsStore;
class ShHomeModel;
class Workspace;

class ShUtilityActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The sample forms read settings and home, which outlive the actions; the log folder opens in
    // workspace, asked at each use since the backend may be replaced.
    ShUtilityActions(const AppState &app, const SettingsStore &settings, const ShHomeModel &home,
                     std::function<Workspace &()> workspace, QObject *parent);
    static ShUtilityActions &shared();
    static ShUtilityActions *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void closeCard();
    Q_INVOKABLE void closeInstalled();
    Q_INVOKABLE void closeChecklist();
    Q_INVOKABLE void openSite();
    Q_INVOKABLE void openLogFolder();
    Q_INVOKABLE QString siteHost() const;
    // Screenshot mode's form: a fresh one of the kind, the log's end quoted in a report.
    Q_INVOKABLE QObject *sampleForm(bool report);
    Q_INVOKABLE QString version() const;
    Q_INVOKABLE QString installedVersion() const;
    Q_INVOKABLE QString build() const;

    // A link handed to the default application; a text that is not a URL does nothing.
    void openLink(const QString &url);

private:
    const AppState &m_app;
    const SettingsStore &m_settings;
    const ShHomeModel &m_home;
    std::function<Workspace &()> m_workspace;
};
