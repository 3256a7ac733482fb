#pragma once
// The Audio page's rules: the noise-suppression levels and how they are stored, the
// microphone modes, and the log lines of its choices. Stateless.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class SettingsStore;
class StC;

class StAudio : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList nsItems READ nsItems CONSTANT)
    Q_PROPERTY(QStringList nsNames READ nsNames CONSTANT)
    Q_PROPERTY(QStringList nsHelp READ nsHelp CONSTANT)
    Q_PROPERTY(int deviceWidth READ deviceWidth CONSTANT)
    Q_PROPERTY(QStringList engineItems READ engineItems CONSTANT)

public:
    StAudio(SettingsStore &settings, QObject *parent = nullptr);
    static StAudio *create(QQmlEngine *, QJSEngine *);

    static QStringList nsItems();
    static QStringList nsNames();
    static QStringList nsHelp();
    int deviceWidth() const;

    // The dropdown position of a stored "audio.nsLevel": 1 to 3 as they are, anything else Auto.
    Q_INVOKABLE static int nsShown(int stored);
    // What a dropdown position stores: Auto is 4.
    Q_INVOKABLE static int nsStored(int index);
    // Stores the pick and logs it.
    Q_INVOKABLE void pickNoise(int index);
    Q_INVOKABLE void setHiFi(bool on);
    // The noise engine choice: Automatic (the deep filter when its model runs here, else
    // RNNoise), the deep filter even on a small computer, or RNNoise; stored as
    // audio.noiseEngine "", "deepfilternet" or "rnnoise".
    static QStringList engineItems();
    Q_INVOKABLE static int engineShown(const QString &stored);
    Q_INVOKABLE void pickEngine(int index);
    Q_INVOKABLE void setPipeline(bool on);
    // The level meter's cells: amber below four lit, violet from four.
    Q_INVOKABLE QColor cellColor(int index, int lit) const;
    Q_INVOKABLE static int cells(double level);

private:
    SettingsStore &m_settings;
};
