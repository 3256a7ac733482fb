#pragma once
// The pages' palette: 0xRRGGBB numbers as colours, remapped through the shared dark map while
// the colour-mode setting asks for dark. The mode is read afresh on every use. Views reach it
// through the PgPal QML singleton, whose bindings follow a change of mode; this is PgPalCore.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class Appearance;
class SettingsStore;

class PgPal : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PgPalCore)
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)

public:
    // The desktop is read at use, since tests install their own. No default argument: Qt 6.4
    // would then build its own QML instance instead of calling create().
    PgPal(const SettingsStore &settings, Appearance &(*appearance)(), QObject *parent);
    // The pages' one palette, which the page kit's looks read too.
    static PgPal &shared();
    static PgPal *create(QQmlEngine *, QJSEngine *);

    // "general.colorMode": "dark", or "system" with a dark system appearance.
    bool isDark() const;
    // One lookup in the dark map while dark; the top byte is ignored.
    Q_INVOKABLE QColor c(quint32 rgb) const;
    // The second colour while dark, else the first; no lookup.
    Q_INVOKABLE QColor c2(quint32 light, quint32 dark) const;
    // The same for a given mode, for callers that track the mode themselves.
    Q_INVOKABLE static QColor cIn(quint32 rgb, bool dark);
    Q_INVOKABLE static QColor c2In(quint32 light, quint32 dark, bool isDark);
    // A person's initials badge: the brand fill (lavender while dark) and an ink that reads on it.
    Q_INVOKABLE static QColor avatarFillIn(bool dark);
    Q_INVOKABLE static QColor avatarInkIn(bool dark);

signals:
    // The setting or the system appearance changed.
    void changed();

private:
    void followDesktop();

    const SettingsStore &m_settings;
    Appearance &(*m_appearance)();
    bool m_following = false;
};
