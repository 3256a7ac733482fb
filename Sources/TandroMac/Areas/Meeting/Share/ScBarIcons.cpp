#include "ScBarIcons.h"

#include "TdxRoles.h"

#include <QColor>
#include <QHash>
#include <QVariantMap>

namespace {

QHash<QString, QList<ScIconLayer>> barIcons()
{
    auto stroke = [](const char *d, double w = 2, quint32 c = scIconRgb(TdxRoles::mtBright())) {
        ScIconLayer l;
        l.data = QString::fromLatin1(d);
        l.stroke = w;
        l.color = c;
        return l;
    };
    auto fill = [](const char *d) {
        ScIconLayer l;
        l.data = QString::fromLatin1(d);
        l.stroke = 0;
        return l;
    };
    QHash<QString, QList<ScIconLayer>> icons;
    icons[QStringLiteral("mic")] = {stroke("M8.6,4.3 A3.4,3.4 0 0 1 15.4,4.3 L15.4,11.8 A3.4,3.4 0 0 1 8.6,11.8 Z "
                                           "M5.4,11.2 A6.6,7 0 0 0 18.6,11.2 M12,18.2 V23 M8.4,23 H15.6")};
    icons[QStringLiteral("cam")] = {stroke("M3.5,5.8 H13 A2.6,2.6 0 0 1 15.6,8.4 V16 A2.6,2.6 0 0 1 13,18.6 H3.5 "
                                           "A2.6,2.6 0 0 1 0.9,16 V8.4 A2.6,2.6 0 0 1 3.5,5.8 Z "
                                           "M23.2,6.8 V17.4 L19.9,14.1 V9.9 Z")};
    icons[QStringLiteral("people")] = {
        stroke("M6.4,6.4 A2.3,2.3 0 1 0 11,6.4 A2.3,2.3 0 1 0 6.4,6.4 Z M13.7,9.4 A2.6,2.6 0 1 0 18.9,9.4 "
               "A2.6,2.6 0 1 0 13.7,9.4 Z M11.3,20.1 V18 C11.3,16.2 13.2,14.9 15.8,14.9 C18.4,14.9 20.3,16.2 "
               "20.3,18 V20.1 Z M13.2,13.4 C11.9,12.6 10.4,12.2 8.8,12.2 C6.1,12.2 4,13.9 4,16.6 V20.1 H9")};
    icons[QStringLiteral("chat")] = {stroke("M6.5,17.3 H5.55 A3,3 0 0 1 2.55,14.3 V6.6 A3,3 0 0 1 5.55,3.6 H19.15 "
                                            "A3,3 0 0 1 22.15,6.6 V14.3 A3,3 0 0 1 19.15,17.3 H11.1 L6.5,22.2 Z")};
    icons[QStringLiteral("share")] = {stroke("M2.95,3.7 H21.05 A2.2,2.2 0 0 1 23.25,5.9 V18 A2.2,2.2 0 0 1 21.05,20.2 "
                                             "H2.95 A2.2,2.2 0 0 1 0.75,18 V5.9 A2.2,2.2 0 0 1 2.95,3.7 Z "
                                             "M12,16.3 V7.7 M8.3,11.4 L12,7.7 L15.7,11.4",
                                             2, scIconRgb(TdxRoles::shareBarAccent()))};
    ScIconLayer play = stroke("M5.1,4.4 L19.5,12 L5.1,19.6 Z", 1.6);
    play.fillToo = true;
    icons[QStringLiteral("resume")] = {play};
    icons[QStringLiteral("pause")] = {fill("M5.64,3 H11.04 V20.33 H5.64 Z M12.97,3 H18.37 V20.33 H12.97 Z")};
    icons[QStringLiteral("layout")] = {
        stroke("M2.5,2.67 H21.5 A2.6,2.6 0 0 1 24.1,5.27 V18.07 A2.6,2.6 0 0 1 21.5,20.67 H2.5 "
               "A2.6,2.6 0 0 1 -0.1,18.07 V5.27 A2.6,2.6 0 0 1 2.5,2.67 Z"),
        fill("M3.2,10 A3.4,3.4 0 1 0 10,10 A3.4,3.4 0 1 0 3.2,10 Z M-0.1,20.67 V18 C0.9,16 3.5,15 6.6,15 "
             "C9.9,15 12.9,16.3 14.3,20.67 Z")};
    icons[QStringLiteral("annotate")] = {stroke("M4.6,15.07 L16.7,2.98 A3.06,3.06 0 0 1 21.02,7.3 L7.67,20.66 "
                                                "C6.2,21.05 4.6,21.35 2.95,21.6 C3.2,19.9 3.7,17.6 4.6,15.07 Z "
                                                "M13.52,6.16 L17.84,10.48")};
    icons[QStringLiteral("showMeeting")] = {
        stroke("M13.48,11.35 H21.05 A2.2,2.2 0 0 1 23.25,13.55 V17.92 A2.2,2.2 0 0 1 21.05,20.12 H13.48 "
               "A2.2,2.2 0 0 1 11.28,17.92 V13.55 A2.2,2.2 0 0 1 13.48,11.35 Z"),
        fill("M2,3.13 H20.53 A2,2 0 0 1 22.53,5.13 V9.35 H12.68 A3.4,3.4 0 0 0 9.28,12.75 V19.4 H2 "
             "A2,2 0 0 1 0,17.4 V5.13 A2,2 0 0 1 2,3.13 Z")};
    icons[QStringLiteral("hideMeeting")] = {
        stroke("M21.5,9.3 V5.68 A2,2 0 0 0 19.5,3.68 H1.95 A2,2 0 0 0 -0.05,5.68 V16.72 A2,2 0 0 0 1.95,18.72 H8.6"),
        fill("M11.93,10.6 H21.87 A2,2 0 0 1 23.87,12.6 V18.93 A2,2 0 0 1 21.87,20.93 H11.93 A2,2 0 0 1 9.93,18.93 "
             "V12.6 A2,2 0 0 1 11.93,10.6 Z")};
    ScIconLayer ring = stroke("M12,0.75 A11.25,11.25 0 1 1 11.99,0.75 Z", 1.5);
    ring.roundCaps = false;
    icons[QStringLiteral("more")] = {ring, fill("M4.67,12 A1.335,1.335 0 1 0 7.34,12 A1.335,1.335 0 1 0 4.67,12 Z "
                                                "M10.67,12 A1.335,1.335 0 1 0 13.34,12 A1.335,1.335 0 1 0 10.67,12 Z "
                                                "M16.67,12 A1.335,1.335 0 1 0 19.34,12 A1.335,1.335 0 1 0 16.67,12 Z")};
    icons[QStringLiteral("mouse")] = {stroke("M6,3 L6,19 L10,15 L13,21.5 L15.6,20.3 L12.7,14 L18.3,14 Z")};
    return icons;
}

} // namespace

QList<ScIconLayer> ScBarIcons::icon(const QString &name)
{
    static const QHash<QString, QList<ScIconLayer>> icons = barIcons();
    return icons.value(name);
}

QVariantList ScBarIcons::forQml(const QString &name)
{
    return forQml(icon(name));
}

QVariantList ScBarIcons::forQml(const QList<ScIconLayer> &layers)
{
    QVariantList out;
    for (const ScIconLayer &l : layers)
        out.append(QVariantMap{{QStringLiteral("data"), l.data},
                               {QStringLiteral("stroke"), l.stroke},
                               {QStringLiteral("color"), QColor::fromRgb(l.color & 0xFFFFFF)},
                               {QStringLiteral("fill"), l.stroke <= 0 || l.fillToo},
                               {QStringLiteral("roundCaps"), l.roundCaps}});
    return out;
}
