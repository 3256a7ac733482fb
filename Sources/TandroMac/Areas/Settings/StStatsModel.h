/*
 * Keeps the latest load figures as ready-made values for QML to bind to. Each getter just returns
 * a cached member, so reading a property costs nothing and takes no new measurement. The members
 * start as "--" for the four main texts, 0 for the fractions and empty for the foot lines and
 * heat, which is what a view shows before a figure has been stored. The folder root and the clock
 * can be replaced from outside, so readings can be repeated with known input.
 */
#pragma once
// The Statistics page's load sampler: every 2 seconds while the page shows, the app's and the
// machine's processor and memory use as texts and fractions. Main thread.

#include "TdxPropertySignals.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QUuid>

#include <functional>

class StStatsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString cpuApp READ cpuApp NOTIFY cpuAppChanged)
    Q_PROPERTY(QString cpuAll READ cpuAll NOTIFY cpuAllChanged)
    Q_PROPERTY(double cpuAppFrac READ cpuAppFrac NOTIFY cpuAppFracChanged)
    Q_PROPERTY(double cpuAllFrac READ cpuAllFrac NOTIFY cpuAllFracChanged)
    Q_PROPERTY(QString cpuFoot READ cpuFoot NOTIFY cpuFootChanged)
    Q_PROPERTY(QString memApp READ memApp NOTIFY memAppChanged)
    Q_PROPERTY(QString memAll READ memAll NOTIFY memAllChanged)
    Q_PROPERTY(double memAppFrac READ memAppFrac NOTIFY memAppFracChanged)
    Q_PROPERTY(double memAllFrac READ memAllFrac NOTIFY memAllFracChanged)
    Q_PROPERTY(bool memHigh READ memHigh NOTIFY memHighChanged)
    Q_PROPERTY(QString memFoot READ memFoot NOTIFY memFootChanged)
    Q_PROPERTY(QString heat READ heat NOTIFY heatChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit StStatsModel(QObject *parent = nullptr);
    ~StStatsModel() override;

    // Tests read a recorded snapshot and step their own clock (seconds).
    void setRoot(const QString &root) { m_root = root; }
    void setClock(std::function<double()> now);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    void sample();
    // Asked of the timer instead of kept in a flag, so the two cannot disagree. QTimer does not
    // emit runningChanged, so code that starts or stops m_timer has to emit it for bindings to
    // follow.
    bool running() const { return m_timer.isActive(); }

    QString cpuApp() const { return m_cpuApp; }
    QString cpuAll() const { return m_cpuAll; }
    double cpuAppFrac() const { return m_cpuAppFrac; }
    double cpuAllFrac() const { return m_cpuAllFrac; }
    QString cpuFoot() const { return m_cpuFoot; }
    QString memApp() const { return m_memApp; }
    QString memAll() const { return m_memAll; }
    double memAppFrac() const { return m_memAppFrac; }
    double memAllFrac() const { return m_memAllFrac; }
    bool memHigh() const { return m_memHigh; }
    QString memFoot() const { return m_memFoot; }
    QString heat() const { return m_heat; }

signals:
    // After each sample; the figures that differ then signal on their own.
    void changed();
    TDX_PROPERTY_SIGNAL void cpuAppChanged();
    TDX_PROPERTY_SIGNAL void cpuAllChanged();
    TDX_PROPERTY_SIGNAL void cpuAppFracChanged();
    TDX_PROPERTY_SIGNAL void cpuAllFracChanged();
    TDX_PROPERTY_SIGNAL void cpuFootChanged();
    TDX_PROPERTY_SIGNAL void memAppChanged();
    TDX_PROPERTY_SIGNAL void memAllChanged();
    TDX_PROPERTY_SIGNAL void memAppFracChanged();
    TDX_PROPERTY_SIGNAL void memAllFracChanged();
    TDX_PROPERTY_SIGNAL void memHighChanged();
    TDX_PROPERTY_SIGNAL void memFootChanged();
    TDX_PROPERTY_SIGNAL void heatChanged();
    void runningChanged();

private:
    // The default "/" is the machine's own file tree.
    QString m_root = QStringLiteral("/");
    std::function<double()> m_now;
    QTimer m_timer;
    QUuid m_stopToken;

    // Unsigned: subtracting a larger earlier count from a smaller new one wraps round to a huge
    // number instead of going negative, so check the order before taking a difference.
    quint64 m_prevBusy = 0;
    quint64 m_prevTotal = 0;
    double m_prevProc = 0;
    double m_prevAt = 0;
    // While false, the zeros above are starting values and not an earlier reading to compare with.
    bool m_haveCpu = false;

    QString m_cpuApp = QStringLiteral("--");
    QString m_cpuAll = QStringLiteral("--");
    double m_cpuAppFrac = 0;
    double m_cpuAllFrac = 0;
    QString m_cpuFoot;
    QString m_memApp = QStringLiteral("--");
    QString m_memAll = QStringLiteral("--");
    double m_memAppFrac = 0;
    double m_memAllFrac = 0;
    bool m_memHigh = false;
    QString m_memFoot;
    QString m_heat;
    TdxPropertySignals m_propertySignals;
};
