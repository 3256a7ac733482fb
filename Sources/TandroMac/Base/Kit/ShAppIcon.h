#pragma once
// The app's icon, drawn from the logo: as pictures at any size, as an SVG document, written
// into an icon theme's hicolor folders (at build time), and as the icon of every window.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

class ShAppIcon
{
public:
    // The icon theme's name for it, as the desktop entry gives it.
    static inline const QString kName = QStringLiteral("tandro");

    // The hicolor sizes written besides the scalable SVG.
    static QList<int> sizes();
    // The logo on a transparent square of `px` pixels.
    static QImage draw(int px);
    // The logo as an SVG document on the logo's 64 x 64 canvas.
    static QByteArray svg();
    // Writes <dir>/hicolor/scalable/apps/tandro.svg and <dir>/hicolor/NxN/apps/tandro.png;
    // false with `error` set when a file could not be written.
    static bool writeTheme(const QString &dir, QString *error);
    // The installed theme icon, else the logo drawn at the common sizes.
    static QIcon icon();
};
