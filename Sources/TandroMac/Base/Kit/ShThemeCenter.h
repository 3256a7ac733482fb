#pragma once
// Follows the colour-mode and theme settings and the system appearance: re-resolves them on
// every change and publishes `stamp`, a change counter that root views take as their identity,
// so an effective change rebuilds them with the new colours. Main thread only.

#include <QObject>
#include <QQmlEngine>

#include <functional>

class Appearance;
class SettingsStore;

class ShThemeCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY themeIndexChanged)
    Q_PROPERTY(int stamp READ stamp NOTIFY stampChanged)

public:
    // The pause between the system's appearance notice and the refresh, so the new value is in place.
    static constexpr int kSystemDelayMs = 150;

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    ShThemeCenter(SettingsStore &settings, Appearance &appearance, QObject *parent);
    static ShThemeCenter &shared();
    static ShThemeCenter *create(QQmlEngine *, QJSEngine *);

    bool isDark() const { return m_isDark; }
    int themeIndex() const { return m_themeIndex; }
    int stamp() const { return m_stamp; }
    bool started() const { return m_started; }
    // The mode the settings and the desktop ask for now, refreshed or not.
    bool resolveDark() const;

    // Once: a first refresh, then follow the settings store and the system appearance.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();

    // Called after a change of mode or theme, before it is published: the settings kit
    // updates its own dark flag here.
    static void setModeHook(std::function<void()> hook);

signals:
    void isDarkChanged();
    void themeIndexChanged();
    void stampChanged();

private:
    void followDesktop();

    SettingsStore &m_settings;
    Appearance &m_appearance;
    bool m_isDark = false;
    int m_themeIndex = 0;
    int m_stamp = 0;
    bool m_started = false;
    bool m_following = false;
};
