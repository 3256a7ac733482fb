/*
 * Works out how the kit's controls look from their state: the colours come from TdxRoles, fonts
 * from TdxTheme, and sizes from plain structs. Methods whose result depends on dark mode ask the
 * shared palette on each call and store no colour, while the static ones need no instance. For a
 * menu, iconColumn first decides for the whole list whether icons show, and its answer is then
 * passed to rowLook for each row.
 */
#include "PgLook.h"

#include "PgAvatarKit.h"
#include "PgGlyph.h"
#include "PgMenuIcons.h"
#include "PgPal.h"

#include "TdxRoles.h"
#include "TdxTheme.h"

#include <QCoreApplication>

// Only a reference to pal is kept, so it must outlive this object.
PgLook::PgLook(const PgPal &pal, QObject *parent)
    : QObject(parent)
    , m_pal(pal)
{
}

PgLook *PgLook::create(QQmlEngine *, QJSEngine *)
{
    return new PgLook(PgPal::shared(), nullptr);
}

// The limits are exclusive: 600 gives DemiBold, 599 gives Medium.
int PgLook::weight(int numeric)
{
    if (numeric > 699)
        return QFont::Bold;
    if (numeric > 599)
        return QFont::DemiBold;
    if (numeric > 499)
        return QFont::Medium;
    return QFont::Normal;
}

QFont PgLook::font(qreal points, int numeric)
{
    return TdxTheme::font(points, weight(numeric));
}

QColor PgLook::switchTrack(bool on)
{
    return on ? TdxRoles::pageSwitchOn() : TdxRoles::pageSwitchOff();
}

QColor PgLook::switchKnob()
{
    return TdxRoles::pageSwitchKnob();
}

qreal PgLook::switchKnobX(bool on)
{
    const PgSwitchSizes s = switchSizes();
    // This is the knob's left edge. For a track 40 wide with an inset of 2 and a knob of 16, on
    // gives 40 - 2 - 16 = 22 and off gives 2, leaving the same gap at either end.
    return on ? s.width - s.inset - s.knob : s.inset;
}

QString PgLook::switchValue(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

QColor PgLook::flatTintFor(bool pressed, bool hover, bool dark)
{
    // Only the veil's base colour is used; its alpha is replaced in each branch, and pressed wins
    // over hover. The clear state keeps the same base colour at alpha 0.
    QColor c = TdxRoles::hoverVeilFor(dark);
    if (pressed)
        c.setAlphaF(0.14f);
    else if (hover)
        c.setAlphaF(0.07f);
    else
        c.setAlpha(0);
    return c;
}

QColor PgLook::flatTint(bool pressed, bool hover) const
{
    return flatTintFor(pressed, hover, m_pal.isDark());
}

qreal PgLook::flatOpacity(bool enabled)
{
    return enabled ? 1.0 : 0.45;
}

QColor PgLook::primaryFill(bool pressed)
{
    return pressed ? TdxRoles::pagePrimaryPressed() : TdxRoles::pagePrimaryFill();
}

QColor PgLook::primaryInk()
{
    return TdxRoles::pagePrimaryInk();
}

bool PgLook::iconColumn(const QList<PgMenuEntry> &entries, bool icons)
{
    if (!icons)
        return false;
    for (const PgMenuEntry &e : entries) {
        // Uses the same glyph lookup as rowLook, so a default icon found by title opens the column
        // too.
        if (!e.separator && PgMenuIcons::glyph(e.glyph, e.title) != 0)
            return true;
    }
    return false;
}

PgMenuRowLook PgLook::rowLook(const PgMenuEntry &e, bool iconColumn) const
{
    const quint32 glyph = PgMenuIcons::glyph(e.glyph, e.title);
    const bool dark = m_pal.isDark();
    const QColor danger = TdxRoles::pageMenuDangerInkFor(dark);
    const QColor ink = TdxRoles::pageInkFor(dark);
    // An explicit tint wins over the danger colour, but for the icon only; the title below ignores
    // it.
    QColor icon = e.tint ? *e.tint : (e.danger ? danger : ink);
    PgMenuRowLook row;
    row.id = e.id;
    row.title = e.title;
    row.separator = e.separator;
    // An entry with checked set to false still has a check mark, drawn as an empty circle; one
    // without the field has none.
    row.hasCheck = e.checked.has_value();
    row.checked = e.checked.value_or(false);
    row.checkSymbol = row.checked ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
    row.checkColor = TdxRoles::pageMenuCheckFor(dark);
    // This is the whole menu's answer, not this row's, so rows with and without a glyph line up.
    row.showIcons = iconColumn;
    // No glyph: an invisible placeholder keeps the titles in line.
    row.iconSymbol = glyph != 0 ? PgGlyph::symbol(glyph) : QStringLiteral("circle");
    row.iconOpacity = glyph != 0 ? 1.0 : 0.0;
    row.iconColor = icon;
    row.titleColor = e.danger ? danger : ink;
    return row;
}

QColor PgLook::menuBackground() const
{
    return TdxRoles::pageMenuFillFor(m_pal.isDark());
}

QColor PgLook::menuSeparator() const
{
    return TdxRoles::pageMenuLineFor(m_pal.isDark());
}

void PgLook::later(const QJSValue &action)
{
    // Without an application object there is no event loop to post to, and the action is dropped.
    if (!action.isCallable() || !QCoreApplication::instance())
        return;
    // The lambda holds its own copy of the function value, so it does not depend on the menu row
    // that passed it. The application object is the context, which makes the call run on its
    // thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [action]() mutable { action.call(); }, Qt::QueuedConnection);
}

QColor PgLook::avatarFill(const QString &name)
{
    return TdxTheme::rgb(PgAvatarKit::palette(name));
}

QFont PgLook::avatarFont(qreal size)
{
    // An edge of 40 gives 16.8 points.
    return TdxTheme::font(size * 0.42, QFont::Bold);
}

QColor PgLook::focusRing() const
{
    return TdxRoles::pageControlFocusRingFor(m_pal.isDark());
}
