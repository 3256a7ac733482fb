#pragma once
// The colours, sizes and rules of the page kit's controls: text weights, the switch, the
// flat and primary button styles, the menu list and the focus ring. Colours go through PgPal.

#include "ShRowFields.h"
#include "PgLookSizes.h"

#include "PgMenuEntry.h"

#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

class PgPal;
// A menu entry as its row draws it.
struct PgMenuRowLook
{
    int id = 0;
    QString title;
    bool separator = false;
    bool hasCheck = false;
    bool checked = false;
    QString checkSymbol;
    QColor checkColor;
    bool showIcons = false;
    QString iconSymbol;
    double iconOpacity = 0;
    QColor iconColor;
    QColor titleColor;

    QString key() const { return QString::number(id); }
    static inline const ShRowFields<PgMenuRowLook> fields{
        {"id", &PgMenuRowLook::id}, {"title", &PgMenuRowLook::title},
        {"separator", &PgMenuRowLook::separator}, {"hasCheck", &PgMenuRowLook::hasCheck},
        {"checked", &PgMenuRowLook::checked}, {"checkSymbol", &PgMenuRowLook::checkSymbol},
        {"checkColor", &PgMenuRowLook::checkColor}, {"showIcons", &PgMenuRowLook::showIcons},
        {"iconSymbol", &PgMenuRowLook::iconSymbol}, {"iconOpacity", &PgMenuRowLook::iconOpacity},
        {"iconColor", &PgMenuRowLook::iconColor}, {"titleColor", &PgMenuRowLook::titleColor}
    };
    bool operator==(const PgMenuRowLook &) const = default;
};

class PgLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PgSwitchSizes switchSizes READ switchSizes CONSTANT)
    Q_PROPERTY(PgPrimarySizes primary READ primary CONSTANT)
    Q_PROPERTY(PgMenuSizes menu READ menu CONSTANT)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    PgLook(const PgPal &pal, QObject *parent);
    static PgLook *create(QQmlEngine *, QJSEngine *);

    static PgSwitchSizes switchSizes() { return {}; }
    static PgPrimarySizes primary() { return {}; }
    static PgMenuSizes menu() { return {}; }

    // Above 699 bold, above 599 semibold, above 499 medium, else regular.
    Q_INVOKABLE static int weight(int numeric);
    Q_INVOKABLE static QFont font(qreal points, int numeric);

    // Fixed colours in both modes.
    Q_INVOKABLE static QColor switchTrack(bool on);
    Q_INVOKABLE static QColor switchKnob();
    Q_INVOKABLE static qreal switchKnobX(bool on);
    Q_INVOKABLE static QString switchValue(bool on);

    // Black (white while dark) at 14 % pressed, 7 % hovered, else clear.
    Q_INVOKABLE QColor flatTint(bool pressed, bool hover) const;
    static QColor flatTintFor(bool pressed, bool hover, bool dark);
    Q_INVOKABLE static qreal flatOpacity(bool enabled);

    Q_INVOKABLE static QColor primaryFill(bool pressed);
    Q_INVOKABLE static QColor primaryInk();

    // The icon column shows when icons are allowed and a non-separator row has an icon.
    static bool iconColumn(const QList<PgMenuEntry> &entries, bool icons);
    // Each row as the view draws it.
    PgMenuRowLook rowLook(const PgMenuEntry &entry, bool iconColumn) const;
    Q_INVOKABLE QColor menuBackground() const;
    Q_INVOKABLE QColor menuSeparator() const;
    // Runs the row's action on a later turn of the main loop, after the menu has closed.
    Q_INVOKABLE static void later(const QJSValue &action);

    Q_INVOKABLE static QColor avatarFill(const QString &name);
    // Bold initials at 0.42 of the avatar's edge.
    Q_INVOKABLE static QFont avatarFont(qreal size);
    Q_INVOKABLE static QColor clear() { return Qt::transparent; }
    Q_INVOKABLE QColor focusRing() const;

private:
    const PgPal &m_pal;
};
