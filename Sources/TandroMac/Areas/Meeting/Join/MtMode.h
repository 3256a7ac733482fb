#pragma once
// The light or dark look of the join screens, chosen by the app's own colour-mode setting
// rather than by the window's appearance. Nothing is cached: every read asks the setting (and,
// for "system", the desktop) again. `dark` notifies when either may have changed, so bindings
// that read it redraw.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class Appearance;
class SettingsStore;

class MtMode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)

public:
    // The desktop is read at use, since tests install their own. No default argument: Qt 6.4
    // would then build its own QML instance instead of calling create().
    MtMode(const SettingsStore &settings, Appearance &(*appearance)(), QObject *parent);
    static MtMode *create(QQmlEngine *, QJSEngine *);

    bool isDark() const;
    // "dark" is dark, "system" follows the desktop, anything else (case-sensitive) is light.
    static bool darkFor(const QString &mode, bool systemDark);
    // Opaque sRGB of the light or the dark 0xRRGGBB, the top byte ignored.
    Q_INVOKABLE QColor pick(quint32 light, quint32 dark) const;

signals:
    void changed();

private:
    const SettingsStore &m_settings;
    Appearance &(*m_appearance)();
};
