/*
 * Supplies the drawing data for sign-in provider marks: vector layers with their colours, plain
 * colours for the parts that need no path, and a letter as fallback. An id is first sorted into a
 * kind, and that kind decides the layers and the canvas they are measured on. Nothing is stored
 * here; the theme's mode is read at the moment a view asks.
 */
#include "ShProviderArt.h"

#include "ShThemeState.h"
#include "TdxArt.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

namespace {

// The G on a 48 x 48 canvas: upper arc, right part with the cross-bar, left arc, lower arc.
const char *const kGoogleRed =
    "M 5.21 17.16 C 7.61 10.56 13.29 5.71 20.18 4.37 C 27.08 3.03 34.17 5.4 38.86 10.62 L 32.92 15.97 "
    "C 30.1 12.84 25.85 11.42 21.71 12.22 C 17.58 13.02 14.16 15.94 12.72 19.9 Z";
// The cross-bar is 8 units high, from y 20 to y 28, and starts at x 24, so it sits centred on the
// middle of the canvas.
const char *const kGoogleBlue =
    "M 24 20 H 43.6 C 44.91 26.46 42.97 33.15 38.39 37.89 L 32.63 32.34 C 33.83 31.1 34.74 29.62 35.31 28 H 24 Z";
const char *const kGoogleYellow =
    "M 7.04 34.6 C 2.99 28.11 2.99 19.89 7.04 13.4 L 13.82 17.64 C 11.39 21.53 11.39 26.47 13.82 30.36 Z";
const char *const kGoogleGreen =
    "M 39.32 36.86 C 35.05 41.95 28.52 44.59 21.91 43.89 C 15.3 43.2 9.46 39.26 6.34 33.39 L 13.4 29.63 "
    "C 15.28 33.16 18.78 35.52 22.75 35.93 C 26.71 36.35 30.63 34.77 33.19 31.71 Z";

// The letter f on a 24 x 24 canvas, reaching the bottom of its disc.
const char *const kFacebookF = "M 10.2 23.9 V 14.8 H 7.6 V 12 H 10.2 V 9.4 C 10.2 6.3 11.9 4.6 14.7 4.6 "
                               "C 15.4 4.6 16.1 4.7 16.4 4.8 V 7.4 H 15 C 13.7 7.4 13.3 8 13.3 9.2 V 12 H 16.3 "
                               "L 15.9 14.8 H 13.3 V 23.9 Z";

// The apple with its bite and leaf on a 24 x 24 canvas.
const char *const kApple =
    "M 16.4 12.7 C 16.4 10.6 18.1 9.6 18.2 9.5 C 17.2 8.1 15.7 7.9 15.2 7.9 C 13.9 7.8 12.7 8.7 12 8.7 "
    "C 11.3 8.7 10.3 7.9 9.2 7.9 C 7.7 7.9 6.3 8.8 5.6 10.1 C 4.1 12.7 5.2 16.5 6.6 18.6 "
    "C 7.3 19.6 8.2 20.8 9.3 20.7 C 10.4 20.7 10.8 20 12.1 20 C 13.4 20 13.8 20.7 14.9 20.7 "
    "C 16.1 20.7 16.8 19.6 17.5 18.6 C 18.3 17.4 18.7 16.3 18.7 16.2 C 18.7 16.2 16.4 15.3 16.4 12.7 Z "
    "M 14.3 6.4 C 14.9 5.7 15.3 4.7 15.2 3.7 C 14.3 3.7 13.3 4.3 12.7 5 C 12.1 5.6 11.7 6.6 11.8 7.6 "
    "C 12.7 7.7 13.7 7.1 14.3 6.4 Z";

} // namespace

ShProviderArt::ShProviderArt(QObject *parent)
    : QObject(parent)
{
}

int ShProviderArt::kind(const QString &id)
{
    if (id == QLatin1String("google"))
        return Google;
    if (id == QLatin1String("microsoft"))
        return Microsoft;
    if (id == QLatin1String("facebook"))
        return Facebook;
    if (id == QLatin1String("apple"))
        return Apple;
    return Letter;
}

// Google and Facebook colours ignore the mode; only the Apple mark uses it. Microsoft and the
// letter kind return no layers, so a caller has to tell them apart by kind().
QList<ShProviderArt::Layer> ShProviderArt::layers(const QString &id, bool dark)
{
    switch (kind(id)) {
    case Google:
        // The order matters at the seams, where neighbouring arcs overlap and the later one covers
        // the earlier. Red reaches down to (5.21, 17.16) while yellow already begins at (7.04,
        // 13.4), so yellow hides the end of red; green in turn covers the ends of yellow and blue.
        return {{QString::fromLatin1(kGoogleRed), TdxArt::ProviderMark::fourColour[0]},
                {QString::fromLatin1(kGoogleBlue), TdxArt::ProviderMark::fourColour[1]},
                {QString::fromLatin1(kGoogleYellow), TdxArt::ProviderMark::fourColour[2]},
                {QString::fromLatin1(kGoogleGreen), TdxArt::ProviderMark::fourColour[3]}};
    case Facebook:
        return {{QString::fromLatin1(kFacebookF), TdxArt::ProviderMark::discLetter}};
    case Apple:
        // rgb() carries an opaque alpha byte, which the mask removes to leave a plain colour
        // number: 0xFF102030 becomes 0x102030.
        return {{QString::fromLatin1(kApple), inkFor(dark).rgb() & 0xFFFFFFu}};
    default:
        return {};
    }
}

QVariantList ShProviderArt::layerList(const QString &id)
{
    QVariantList list;
    for (const Layer &layer : layers(id, ShThemeState::dark()))
        list.append(QVariantMap{{QStringLiteral("data"), layer.data},
                                {QStringLiteral("color"), TdxTheme::rgb(layer.rgb)},
                                {QStringLiteral("canvas"), canvas(id)}});
    return list;
}

qreal ShProviderArt::canvas(const QString &id)
{
    // A view scales by its mark size over this value: at 22 points, 22/48 for Google and 22/24 for
    // the others.
    return kind(id) == Google ? 48 : 24;
}

QColor ShProviderArt::disc()
{
    return TdxTheme::rgb(TdxArt::ProviderMark::disc);
}

QVariantList ShProviderArt::squares()
{
    QVariantList out;
    for (const quint32 square : TdxArt::ProviderMark::squares)
        out << TdxTheme::rgb(square);
    return out;
}

QString ShProviderArt::letter(const QString &label)
{
    // A character outside the basic plane takes two UTF-16 units, so both are kept rather than
    // cutting the pair in half. The empty test comes first because at(0) needs a character to
    // read.
    return label.left(label.isEmpty() || !label.at(0).isHighSurrogate() ? 1 : 2).toUpper();
}

QColor ShProviderArt::inkFor(bool dark)
{
    return TdxRoles::signInPrimaryTextFor(dark);
}

QColor ShProviderArt::ink()
{
    return inkFor(ShThemeState::dark());
}
