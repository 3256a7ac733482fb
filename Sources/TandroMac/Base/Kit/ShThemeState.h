#pragma once
// The shell's resolved colour mode and theme index: two process-wide values that every shell
// colour reads, seeded from the settings when the theme center is made and afterwards changed
// only by its refresh, so all views drawn between two refreshes agree.

#include <QObject>
#include <QQmlEngine>

class Appearance;
class SettingsStore;

class ShThemeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(int theme READ theme NOTIFY changed)

public:
    static constexpr int kThemes = 4;

    static bool dark();
    static int theme();
    // Written by ShThemeCenter::refresh() only.
    static void set(bool dark, int theme);
    // Resolves the values nothing set yet, for the theme center to start from; announces nothing.
    static void seed(const SettingsStore &settings, const Appearance &appearance);

    // From the settings (and the system appearance for "system").
    static bool resolveDark(const SettingsStore &settings, const Appearance &appearance);
    static int resolveTheme(const SettingsStore &settings);
    // Whether the colour mode follows the desktop ("system"), so its scheme is to be watched.
    static bool followsDesktop(const SettingsStore &settings);
    // The selection rules, for any values: exact, case-sensitive comparisons.
    static bool darkFor(const QString &colorMode, bool systemDark);
    static int themeFor(const QString &name);

    // The object that announces changes of the two values.
    static ShThemeState &notifier();
    static ShThemeState *create(QQmlEngine *, QJSEngine *);

signals:
    void changed();

private:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    explicit ShThemeState(QObject *parent);
};
