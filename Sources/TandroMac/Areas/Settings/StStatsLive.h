#pragma once
// What the Statistics page shows of the running meeting: connection facts and the send and
// receive figures of audio, video and screen share. One holder for the whole run; its texts
// stay between page visits. Main thread.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class StStatsLive : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString bandwidth READ bandwidth NOTIFY changed)
    Q_PROPERTY(QString networkType READ networkType NOTIFY changed)
    Q_PROPERTY(QString proxy READ proxy NOTIFY changed)
    Q_PROPERTY(QString connectionType READ connectionType NOTIFY changed)
    Q_PROPERTY(QString dataCenter READ dataCenter NOTIFY changed)
    Q_PROPERTY(QString encryption READ encryption NOTIFY changed)
    Q_PROPERTY(int cellsTick READ cellsTick NOTIFY changed)

public:
    using Cells = QList<QList<QStringList>>;
    enum Field { Bandwidth, NetworkType, Proxy, ConnectionType, DataCenter, Encryption, FieldCount };

    explicit StStatsLive(QObject *parent);
    static StStatsLive &shared();
    static StStatsLive *create(QQmlEngine *, QJSEngine *);

    // Five audio rows, six video rows and six share rows, two columns each, all "--".
    static Cells emptyCells();
    // The fixed figures of screenshot mode.
    void loadSample();

    QString field(Field f) const { return m_fields[f]; }
    // Returns whether the text changed; nothing is announced otherwise.
    bool setField(Field f, const QString &text);
    bool setCell(int section, int row, int col, const QString &text);
    // "--" outside the table.
    Q_INVOKABLE QString cell(int section, int row, int col) const;
    const Cells &cells() const { return m_cells; }
    // What assistive technology reads for a row's values: "--" is "not available"; a send and a
    // receive value are read as "Send …, receive …".
    Q_INVOKABLE static QString spoken(const QStringList &values);

    QString bandwidth() const { return m_fields[Bandwidth]; }
    QString networkType() const { return m_fields[NetworkType]; }
    QString proxy() const { return m_fields[Proxy]; }
    QString connectionType() const { return m_fields[ConnectionType]; }
    QString dataCenter() const { return m_fields[DataCenter]; }
    QString encryption() const { return m_fields[Encryption]; }
    int cellsTick() const { return m_tick; }

signals:
    void changed();

private:
    QString m_fields[FieldCount];
    Cells m_cells;
    int m_tick = 0;
};
