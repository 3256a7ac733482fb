#pragma once
// Calendar arithmetic and the day cells of the mini month calendar: a fixed grid of six weeks
// starting on Sunday, in the Gregorian calendar and the computer's time zone.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

class PgPal;
// The mini month calendar's header, weekday row and day cells, in points.
struct PgMonthSizes
{
    Q_GADGET
    QML_VALUE_TYPE(pgMonthSizes)
    Q_PROPERTY(qreal width MEMBER width)
    Q_PROPERTY(qreal headerHeight MEMBER headerHeight)
    Q_PROPERTY(qreal button MEMBER button)
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius)
    Q_PROPERTY(qreal arrowSize MEMBER arrowSize)
    Q_PROPERTY(qreal arrowTop MEMBER arrowTop)
    Q_PROPERTY(qreal chevronSize MEMBER chevronSize)
    Q_PROPERTY(qreal titleSize MEMBER titleSize)
    Q_PROPERTY(int titleWeight MEMBER titleWeight)
    Q_PROPERTY(qreal weekdayGap MEMBER weekdayGap)
    Q_PROPERTY(qreal cellWidth MEMBER cellWidth)
    Q_PROPERTY(qreal weekdayHeight MEMBER weekdayHeight)
    Q_PROPERTY(qreal weekdaySize MEMBER weekdaySize)
    Q_PROPERTY(qreal cellHeight MEMBER cellHeight)
    Q_PROPERTY(qreal todayCircle MEMBER todayCircle)
    Q_PROPERTY(qreal selectedSquare MEMBER selectedSquare)
    Q_PROPERTY(qreal selectedRadius MEMBER selectedRadius)
    Q_PROPERTY(qreal selectedLine MEMBER selectedLine)
    Q_PROPERTY(qreal dayTextSize MEMBER dayTextSize)

public:
    qreal width = 252;
    qreal headerHeight = 40;
    qreal button = 30;
    qreal buttonRadius = 4;
    qreal arrowSize = 17;
    qreal arrowTop = -3;
    qreal chevronSize = 11;
    qreal titleSize = 15;
    int titleWeight = 600;
    qreal weekdayGap = 4;
    qreal cellWidth = 36;
    qreal weekdayHeight = 28;
    qreal weekdaySize = 13.5;
    qreal cellHeight = 39;
    qreal todayCircle = 30;
    qreal selectedSquare = 35;
    qreal selectedRadius = 3;
    qreal selectedLine = 1.5;
    qreal dayTextSize = 14.5;
};

// One day cell as the calendar draws it, today read from the clock.
struct PgMonthCell
{
    Q_GADGET
    QML_VALUE_TYPE(pgMonthCell)
    Q_PROPERTY(bool today MEMBER today)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool disabled MEMBER disabled)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool bold MEMBER bold)
    Q_PROPERTY(QString label MEMBER label)

public:
    bool today = false;
    bool selected = false;
    bool disabled = false;
    QColor color;
    bool bold = false;
    QString label; // the spoken date
};

// A shown month: its year, and its month from 1 to 12.
struct PgMonthShown
{
    Q_GADGET
    QML_VALUE_TYPE(pgMonthShown)
    Q_PROPERTY(int y MEMBER y)
    Q_PROPERTY(int m MEMBER m)

public:
    int y = 1970;
    int m = 1;
};

class PgMonthK : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(PgMonthSizes sizes READ sizes CONSTANT)

public:
    struct Ymd
    {
        int y = 1970;
        int m = 1;
        int d = 1;
        bool operator==(const Ymd &) const = default;
    };

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    PgMonthK(const PgPal &pal, QObject *parent);
    static PgMonthK *create(QQmlEngine *, QJSEngine *);

    // Noon of the day, with out-of-range parts carried over; now when no date results.
    static QDateTime date(int y, int m, int d);
    // 0 for Sunday to 6 for Saturday.
    Q_INVOKABLE static int dow(int y, int m, int d);
    static Ymd ymd(const QDateTime &date);

    // The 42 days of the grid: day 1 in its weekday's column of the first row.
    static QList<Ymd> gridDays(int calY, int calM);
    // The shown month moved by years and months, carried back into 1 to 12.
    Q_INVOKABLE static PgMonthShown step(int calY, int calM, int years, int months);
    // A day before the start of minDate's day (null: no limit) cannot be picked.
    static bool disabled(const Ymd &day, const QVariant &minDate);
    // One cell, today read from the clock.
    Q_INVOKABLE PgMonthCell cell(int y, int m, int d, int calM, int selY, int selM, int selD,
                                 const QVariant &minDate) const;
    PgMonthCell cellFor(const Ymd &day, int calM, const Ymd &selected, const QVariant &minDate,
                        const Ymd &today) const;
    Q_INVOKABLE static QString title(int calY, int calM);

    static QStringList weekdays();
    static PgMonthSizes sizes() { return {}; }
    Q_INVOKABLE QColor todayFill() const;
    Q_INVOKABLE QColor selectedEdge() const;
    Q_INVOKABLE QColor navInk() const;
    Q_INVOKABLE QColor titleInk() const;
    Q_INVOKABLE QColor weekdayInk() const;

private:
    const PgPal &m_pal;
};
