#pragma once
// The navigation rail's saved order and its More list, turned into the rail actually shown for
// whatever pages the user may see, and saved back to the settings.

#include "HomeSettings.h"

#include <QList>
#include <QString>

class SettingsStore;

class ShRailOrder
{
public:
    struct Layout
    {
        QList<qint64> rail;
        QList<qint64> more;
        bool operator==(const Layout &) const = default;
    };

    static inline const QString kOrderKey = HomeSettings::kNavOrder;
    static inline const QString kMoreKey = HomeSettings::kNavMore;

    // Decimal ids separated by ","; bad pieces and repeats are skipped.
    static QList<qint64> parse(const QString &text);
    // present: the permitted ids in their default order.
    static Layout apply(const QList<qint64> &present, const QString &savedOrder, const QString &savedMore);
    static QString join(const QList<qint64> &ids);
    static void save(const QList<qint64> &full, const QList<qint64> &more, SettingsStore &store);
};
