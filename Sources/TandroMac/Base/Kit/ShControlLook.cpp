#include "ShControlLook.h"

#include "ShThemeState.h"
#include "TdxTheme.h"

namespace {

struct SeverityLook
{
    const char *symbol;
    quint32 markDark, markLight, fillDark, fillLight;
};

const SeverityLook &look(int severity)
{
    static const SeverityLook table[] = {
        {"info.circle.fill", 0xC2B8FF, 0x5D4AFF, 0x272727, 0xF9F9F9},
        {"exclamationmark.triangle.fill", 0xFCE100, 0x9D5D00, 0x433519, 0xFFF4CE},
        {"xmark.circle.fill", 0xFF99A4, 0xC42B1C, 0x442726, 0xFDE7E9},
        {"checkmark.circle.fill", 0x6CCB5F, 0x0F7B0F, 0x393D1B, 0xDFF6DD},
    };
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
    return TdxTheme::rgb(dark ? look(severity).markDark : look(severity).markLight);
}

QColor ShControlLook::severityFillFor(int severity, bool dark)
{
    return TdxTheme::rgb(dark ? look(severity).fillDark : look(severity).fillLight);
}

QColor ShControlLook::severityMark(int severity)
{
    return severityMarkFor(severity, ShThemeState::dark());
}

QColor ShControlLook::severityFill(int severity)
{
    return severityFillFor(severity, ShThemeState::dark());
}

QColor ShControlLook::infoText()
{
    return ShThemeState::dark() ? QColor(Qt::white) : TdxTheme::rgb(0x1B1B1B);
}

QColor ShControlLook::infoBorder()
{
    QColor c(Qt::black);
    c.setAlphaF(ShThemeState::dark() ? 0.1f : 0.06f);
    return c;
}

QColor ShControlLook::alertFill()
{
    return ShThemeState::dark() ? QColor(45, 45, 45) : QColor(255, 255, 255);
}

QColor ShControlLook::alertEdge()
{
    return ShThemeState::dark() ? QColor(71, 71, 71) : QColor(201, 206, 214);
}

QColor ShControlLook::alertInk()
{
    return ShThemeState::dark() ? QColor(245, 245, 245) : QColor(22, 20, 31);
}

QColor ShControlLook::plainVeil()
{
    return ShThemeState::dark() ? QColor(Qt::white) : QColor(Qt::black);
}

qreal ShControlLook::infoTrailingPad(bool closable)
{
    return closable ? 4 : 14;
}

QColor ShControlLook::warnIcon()
{
    return TdxTheme::rgb(ShThemeState::dark() ? 0xFFAAA3 : 0xC22826);
}

QColor ShControlLook::warnFill()
{
    return TdxTheme::argb(0x14E5484D);
}

QColor ShControlLook::warnEdge()
{
    return TdxTheme::argb(0x40E5484D);
}

QColor ShControlLook::checkFill(bool on)
{
    return on ? TdxTheme::brand() : QColor(Qt::transparent);
}

QColor ShControlLook::checkEdge(bool on)
{
    return on ? TdxTheme::brand() : TdxTheme::mode(0xABABAB);
}

QString ShControlLook::checkValue(bool on)
{
    return on ? tr("on") : tr("off");
}

QColor ShControlLook::menuTrailing()
{
    return TdxTheme::mode(0x6E7680);
}

QColor ShControlLook::menuHover(bool over)
{
    return over ? TdxTheme::mode(0xEEEDF0) : QColor(Qt::transparent);
}

QString ShControlLook::menuHint(const QVariant &trailingGlyph)
{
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

QVariantMap ShControlLook::infoBar()
{
    return {{QStringLiteral("spacing"), 12},    {QStringLiteral("iconSize"), 15},
            {QStringLiteral("textSize"), 14},   {QStringLiteral("closeGlyphSize"), 10},
            {QStringLiteral("closeSize"), 30},  {QStringLiteral("closeRadius"), 4},
            {QStringLiteral("padLeading"), 14}, {QStringLiteral("minHeight"), 48},
            {QStringLiteral("radius"), 4},      {QStringLiteral("border"), 1}};
}

QVariantMap ShControlLook::warnCard()
{
    return {{QStringLiteral("spacing"), 9},      {QStringLiteral("iconSize"), 14},   {QStringLiteral("textSize"), 12.5},
            {QStringLiteral("padTop"), 8},       {QStringLiteral("padLeading"), 10}, {QStringLiteral("padBottom"), 8},
            {QStringLiteral("padTrailing"), 12}, {QStringLiteral("radius"), 12},     {QStringLiteral("border"), 1}};
}

QVariantMap ShControlLook::checkBox()
{
    return {{QStringLiteral("spacing"), 8},
            {QStringLiteral("box"), 20},
            {QStringLiteral("radius"), 4},
            {QStringLiteral("border"), 1},
            {QStringLiteral("checkSize"), 11}};
}

QVariantMap ShControlLook::menuRow()
{
    return {{QStringLiteral("spacing"), 8},      {QStringLiteral("dot"), 8},        {QStringLiteral("textSize"), 13},
            {QStringLiteral("minGap"), 8},       {QStringLiteral("glyphSize"), 11}, {QStringLiteral("padLeading"), 16},
            {QStringLiteral("padTrailing"), 14}, {QStringLiteral("height"), 32},    {QStringLiteral("focusRadius"), 4}};
}

qreal ShControlLook::labelExtent(const QVariant &fixed, qreal content, qreal pad)
{
    if (fixed.isValid() && !fixed.isNull()) {
        bool ok = false;
        const qreal size = fixed.toReal(&ok);
        if (ok)
            return size;
    }
    return content + 2 * pad;
}
