/*
 * Turns packed colour numbers into QColor values and gradients, and logical pixel sizes into
 * fonts. Colours that depend on the mode or theme are worked out again on each call from
 * ShThemeState, so the object itself keeps no copy and only has to pass on the change signal for
 * QML to read them anew. Gradients are built once, on first use, and the current mode merely
 * selects between finished ones. The font functions build on each other: font() converts the size,
 * textFont() rounds it, and makeFonts() measures with the rounded font.
 */
#include "TdxTheme.h"

#include "ShThemeState.h"
#include "TdxDarkMap.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <initializer_list>

namespace {

struct Stop
{
    quint32 color;
    qreal at;
};

// A stop colour with a zero top byte is opaque; otherwise the top byte is its opacity.
TdxGradient grad(std::initializer_list<Stop> stops, QPointF start, QPointF end)
{
    TdxGradient g;
    for (const Stop &s : stops)
        g.stops.append({s.at, s.color < 0x1000000u ? TdxTheme::rgb(s.color) : TdxTheme::argb(s.color)});
    g.start = start;
    g.end = end;
    return g;
}

// Gradient end points are fractions of the painted area with y growing downwards, so (0.5, 0) is
// the middle of the top edge.
const QPointF kTopLeading(0, 0);
const QPointF kBottomTrailing(1, 1);
const QPointF kLeading(0, 0.5);
const QPointF kTrailing(1, 0.5);
const QPointF kTop(0.5, 0);
const QPointF kBottom(0.5, 1);
const QPointF kBottomLeading(0, 1);
const QPointF kTopTrailing(1, 0);

const TdxGradient &homeMeshLight()
{
    static const TdxGradient g = grad({{0xD6CCFF, 0}, {0xEEF0FF, 0.45}, {0xC4F3E6, 1}}, kTopLeading, kBottomTrailing);
    return g;
}

const TdxGradient &homeMeshDark()
{
    static const TdxGradient g = grad({{0x1E1A3D, 0}, {0x1A1A1A, 0.5}, {0x14302B, 1}}, kTopLeading, kBottomTrailing);
    return g;
}

// The overlays' stops all go through argb(), the transparent middle one included.
TdxGradient overlay(quint32 a, quint32 b, quint32 c)
{
    TdxGradient g;
    // grad() would not do here: it reads 0x00FFFFFF, being below 0x1000000, as opaque white, and
    // the middle of the overlay would hide what lies beneath.
    g.stops = {{0, TdxTheme::argb(a)}, {0.5, TdxTheme::argb(b)}, {1, TdxTheme::argb(c)}};
    g.start = kBottomLeading;
    g.end = kTopTrailing;
    return g;
}

} // namespace

TdxTheme::TdxTheme(QObject *parent)
    : QObject(parent)
{
    // Properties with a NOTIFY signal are read again only when it fires, so one state change has
    // to raise all three. Passing this as the context ends the connection with the object.
    connect(&ShThemeState::notifier(), &ShThemeState::changed, this, [this] {
        emit chromeChanged();
        emit surfacesChanged();
        emit inksChanged();
    });
}

QColor TdxTheme::rgb(quint32 value)
{
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QColor TdxTheme::mode(quint32 value)
{
    return rgb(TdxDarkMap::remap(value, ShThemeState::dark()));
}

QColor TdxTheme::argb(quint32 value)
{
    // The top byte becomes the alpha: 0x55FFC8EC gives 0x55 = 85 of 255, one third opaque.
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, (value >> 24) & 0xFF);
}

QColor TdxTheme::chromeFor(bool dark, int theme)
{
    if (dark)
        return rgb(0x1E2050);
    static constexpr quint32 kChrome[] = {0xE9E7FC, 0x173380, 0x185C5A, 0x790A2D};
    // An index outside the range falls back to the first colour. The bound is kThemes, not the
    // array's length, so the table needs an entry for every theme below kThemes.
    return rgb(kChrome[theme >= 0 && theme < ShThemeState::kThemes ? theme : 0]);
}

QColor TdxTheme::chrome()
{
    return chromeFor(ShThemeState::dark(), ShThemeState::theme());
}

bool TdxTheme::chromeIsLight()
{
    // Has to agree with chromeFor(): entry 0 of its table is the pale one, and dark mode overrides
    // every theme.
    return !ShThemeState::dark() && ShThemeState::theme() == 0;
}

QColor TdxTheme::pick(quint32 light, quint32 dark)
{
    return rgb(ShThemeState::dark() ? dark : light);
}

QColor TdxTheme::alpha(const QColor &color, qreal opacity)
{
    QColor out = color;
    // Replaces any opacity the colour already had; the two are not multiplied.
    out.setAlphaF(float(opacity));
    return out;
}

QColor TdxTheme::primaryInk()
{
    return rgb(ShThemeState::dark() ? 0xF5F5F5 : 0x16141F);
}

QColor TdxTheme::mutedInk()
{
    return rgb(ShThemeState::dark() ? 0xD0D0D0 : 0x4B4860);
}

QColor TdxTheme::card()
{
    return rgb(ShThemeState::dark() ? 0x1A1A1A : 0xFFFFFF);
}

TdxGradient TdxTheme::gradient(Gradient which)
{
    // Only gradients that are the same in both modes belong in this table, since it is filled once
    // and kept.
    static const QHash<int, TdxGradient> fixed = {
        {BrandGradPrimary, grad({{0x4A35FF, 0}, {0x8F5CFF, 1}}, kTopLeading, kBottomTrailing)},
        {BrandGradPrimaryH, grad({{0x4A35FF, 0}, {0x8F5CFF, 1}}, kLeading, kTrailing)},
        {BrandGradPrimaryV, grad({{0x4A35FF, 0}, {0x8F5CFF, 1}}, kTop, kBottom)},
        {TileGradJoin, grad({{0x4A35FF, 0}, {0x8F5CFF, 1}}, kTopLeading, kBottomTrailing)},
        {TileGradSchedule, grad({{0x9A4DFF, 0}, {0xFF6BD6, 1}}, kTopLeading, kBottomTrailing)},
        {TileGradShare, grad({{0x0FA391, 0}, {0x2BE8C8, 1}}, kTopLeading, kBottomTrailing)},
        {TileGradBoard, grad({{0x16124F, 0}, {0x4A35FF, 1}}, kTopLeading, kBottomTrailing)},
        {NewMeeting, grad({{0xFF8A4C, 0}, {0xFF5A8A, 1}}, kTopLeading, kBottomTrailing)},
        // The clock's middle a shade darker than the brand violet (4.9:1 under white against
        // 4.1:1): a long date reached the lighter part and read below 4.5:1.
        {Clock, grad({{0x3A28F5, 0}, {0x7A4CFF, 0.6}, {0xFF6BD6, 1}}, kTopLeading, kBottomTrailing)},
        {AvatarGrad, grad({{0x4A35FF, 0}, {0x8F5CFF, 0.6}, {0xFF6BD6, 1}}, kTopLeading, kBottomTrailing)},
        {SignedOutBg, grad({{0xD6CCFF, 0}, {0xEEF0FF, 0.5}, {0xC4F3E6, 1}}, kTopLeading, kBottomTrailing)},
        {WelcomeCard, grad({{0x5B3FE0, 0}, {0x7A5AF5, 0.5}, {0xA48CFF, 1}}, kTopLeading, kBottomTrailing)},
        {SwitchCard, grad({{0x5B3FE0, 0}, {0x7A5AF5, 0.55}, {0xA48CFF, 1}}, kTopLeading, kBottomTrailing)},
    };
    static const TdxGradient mesh2Light = overlay(0x55FFC8EC, 0x00FFFFFF, 0x55AEE6FF);
    static const TdxGradient mesh2Dark = overlay(0x22FF6BD6, 0x00000000, 0x224A9BFF);

    if (which == HomeMesh)
        return ShThemeState::dark() ? homeMeshDark() : homeMeshLight();
    if (which == HomeMesh2)
        return ShThemeState::dark() ? mesh2Dark : mesh2Light;
    // A value without an entry, such as NoGradient, yields a default-constructed gradient.
    return fixed.value(which);
}

QFont TdxTheme::textFont(Face face)
{
    QFont f = font(face.points, face.weight);
    // At 96 dpi a size of 13 becomes 9.75 points; doubled and rounded that is 20, so the result is
    // 10.
    f.setPointSizeF(qRound(f.pointSizeF() * 2.0) / 2.0);
    return f;
}

void TdxTheme::makeFonts(std::span<const Face> faces)
{
    // The measured width is dropped; the call matters for the font work it triggers. Using
    // textFont() rather than font() prepares the rounded size that text items ask for.
    for (const Face &face : faces)
        QFontMetricsF(textFont(face)).horizontalAdvance(QStringLiteral("Aa"));
}

QFont TdxTheme::font(qreal points, int weight)
{
    // Qt sizes fonts in typographic points of the logical DPI; our points are logical pixels.
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // Without an application object or a screen, 96 dpi is assumed.
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    QFont f;
    // At 96 dpi, 16 logical pixels become 12 typographic points. The floor of 1 keeps zero and
    // negative sizes from QFont, which rejects them.
    f.setPointSizeF(std::max<qreal>(points, 1) * 72.0 / dpi);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return f;
}

std::span<const quint32, 8> TdxTheme::avatarPalette()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr quint32 palette[8] = {0xD35400, 0xF39C12, 0x16A085, 0x2980B9,
                                           0x8E44AD, 0x27AE60, 0xC0392B, 0x34495E};
    return palette;
}

std::span<const quint32, 8> TdxTheme::taskAvatarPalette()
{
    static constexpr quint32 palette[8] = {0x0B5CFF, 0x1E9E5A, 0xE8850C, 0x8E44AD,
                                           0xD6336C, 0x0F9BB5, 0x5C6BC0, 0x6D8B2F};
    return palette;
}
