#pragma once
// The pages' palette: 0xRRGGBB numbers as colours, remapped through the shared dark map while
// the colour-mode setting asks for dark. The mode is read afresh on every use. Views reach it
// through the PgPal QML singleton, whose bindings follow a change of mode; this is PgPalCore.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class PgPal : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PgPalCore)
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)

public:
    explicit PgPal(QObject *parent = nullptr);

    // "general.colorMode": "dark", or "system" with a dark system appearance.
    static bool isDark();
    // One lookup in the dark map while dark; the top byte is ignored.
    Q_INVOKABLE static QColor c(quint32 rgb);
    // The second colour while dark, else the first; no lookup.
    Q_INVOKABLE static QColor c2(quint32 light, quint32 dark);
    // The same for a given mode, for callers that track the mode themselves.
    Q_INVOKABLE static QColor cIn(quint32 rgb, bool dark);
    Q_INVOKABLE static QColor c2In(quint32 light, quint32 dark, bool isDark);
    // A person's initials badge: the brand fill (lavender while dark) and an ink that reads on it.
    Q_INVOKABLE static QColor avatarFillIn(bool dark);
    Q_INVOKABLE static QColor avatarInkIn(bool dark);

signals:
    // The setting or the system appearance changed.
    void changed();
};
