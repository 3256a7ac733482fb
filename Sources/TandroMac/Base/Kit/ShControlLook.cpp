/*
 * Answers the look questions of the shell's controls: severities go through a table of symbols and
 * colour functions, and the other colours come from the shared roles and theme, a few of them
 * switched by a state flag. Nothing is cached per control, so each call gives the value for that
 * moment. The last functions turn loosely typed QML values into a hint text or a label size, with
 * a fallback when the value is absent or not a number.
 */
#include "ShControlLook.h"

#include "ShThemeState.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

namespace {

struct SeverityLook
{
    const char *symbol;
    // Functions rather than colours, because the table is built once while the dark flag may
    // differ from call to call.
    QColor (*mark)(bool dark);
    QColor (*fill)(bool dark);
};

const SeverityLook &look(int severity)
{
    static const SeverityLook table[] = {
        {"info.circle.fill", &TdxRoles::severityInfoMarkFor, &TdxRoles::severityInfoFillFor},
        {"exclamationmark.triangle.fill", &TdxRoles::severityWarningMarkFor, &TdxRoles::severityWarningFillFor},
        {"xmark.circle.fill", &TdxRoles::severityErrorMarkFor, &TdxRoles::severityErrorFillFor},
        {"checkmark.circle.fill", &TdxRoles::severitySuccessMarkFor, &TdxRoles::severitySuccessFillFor},
    };
    // The severity is used directly as the index, so the rows must keep the order of the
    // ShSeverity values. A number outside the range gets the first row, the informational look,
    // instead of reading past the table.
    return table[severity >= ShSeverity::Informational && severity <= ShSeverity::Success ? severity : 0];
}

} // namespace

ShControlLook::ShControlLook(QObject *parent)
    : QObject(parent)
{
}

QString ShControlLook::severitySymbol(int severity)
{
    return QString::fromLatin1(look(severity).symbol);
}

QColor ShControlLook::severityMarkFor(int severity, bool dark)
{
    return look(severity).mark(dark);
}

QColor ShControlLook::severityFillFor(int severity, bool dark)
{
    return look(severity).fill(dark);
}

QColor ShControlLook::severityMark(int severity)
{
    // Reads the dark flag at the time of the call; code that needs a given mode passes it to
    // severityMarkFor() instead.
    return severityMarkFor(severity, ShThemeState::dark());
}

QColor ShControlLook::severityFill(int severity)
{
    return severityFillFor(severity, ShThemeState::dark());
}

QColor ShControlLook::infoText()
{
    return TdxRoles::controlInfoText();
}

QColor ShControlLook::infoBorder()
{
    QColor c = TdxRoles::controlInfoBorder();
    // Replaces whatever alpha the role colour carries, so only its red, green and blue matter
    // here.
    c.setAlphaF(ShThemeState::dark() ? 0.1f : 0.06f);
    return c;
}

QColor ShControlLook::alertFill()
{
    return TdxRoles::controlAlertFill();
}

QColor ShControlLook::alertEdge()
{
    return TdxRoles::controlAlertEdge();
}

QColor ShControlLook::alertInk()
{
    return TdxRoles::controlAlertInk();
}

QColor ShControlLook::plainVeil()
{
    return TdxRoles::hoverVeil();
}

qreal ShControlLook::infoTrailingPad(bool closable)
{
    return closable ? 4 : 14;
}

QColor ShControlLook::warnIcon()
{
    return TdxRoles::controlWarnIcon();
}

QColor ShControlLook::warnFill()
{
    return TdxRoles::controlWarnFill();
}

QColor ShControlLook::warnEdge()
{
    return TdxRoles::controlWarnEdge();
}

QColor ShControlLook::checkFill(bool on)
{
    return on ? TdxTheme::brand() : QColor(Qt::transparent);
}

QColor ShControlLook::checkEdge(bool on)
{
    return on ? TdxTheme::brand() : TdxRoles::controlCheckEdge();
}

QString ShControlLook::checkValue(bool on)
{
    return on ? tr("on") : tr("off");
}

QColor ShControlLook::menuTrailing()
{
    return TdxRoles::controlMenuTrailing();
}

QColor ShControlLook::menuHover(bool over)
{
    return over ? TdxRoles::controlMenuHover() : QColor(Qt::transparent);
}

QString ShControlLook::menuHint(const QVariant &trailingGlyph)
{
    // QML's undefined arrives as an invalid variant and its null as a null one; both mean a row
    // without a trailing glyph.
    if (!trailingGlyph.isValid() || trailingGlyph.isNull())
        return {};
    bool ok = false;
    const uint code = trailingGlyph.toUInt(&ok);
    if (!ok)
        return {};
    switch (code) {
    case 0xE8A7:
        return QStringLiteral("Opens in your browser");
    case 0xE896:
        return QStringLiteral("Opens the download page");
    case 0xE76C:
        return QStringLiteral("Opens a submenu");
    default:
        return {};
    }
}

qreal ShControlLook::labelExtent(const QVariant &fixed, qreal content, qreal pad)
{
    // A value that does not convert to a number is treated as not given. Content 40 with pad 8
    // gives 56, a fixed 30 gives 30 whatever the content, and a fixed 0 is honoured as 0.
    if (fixed.isValid() && !fixed.isNull()) {
        bool ok = false;
        const qreal size = fixed.toReal(&ok);
        if (ok)
            return size;
    }
    return content + 2 * pad;
}
