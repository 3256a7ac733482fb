#pragma once
// The video diagnostic row: the link that starts a recording while the preview delivers
// frames, its countdown, and where the result went. Polls the recorder four times a second
// while the row shows. Main thread.

#include "StMediaHubs.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QUuid>

#include <functional>

class StVideoDiag;

class StVideoDiagModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString savedText READ savedText NOTIFY changed)
    Q_PROPERTY(QString folder READ folder NOTIFY changed)
    // Set by the view: where the recorder comes from; start() and run() do nothing until it is.
    Q_PROPERTY(StMediaHubs *hubs READ hubs WRITE setHubs NOTIFY hubsChanged)

public:
    static inline const QString kIdle = QStringLiteral("Save a video diagnostic (4 s)");
    static inline const QString kTurnOn = QStringLiteral("Turn on the camera preview first");

    explicit StVideoDiagModel(QObject *parent = nullptr);
    ~StVideoDiagModel() override;
    StMediaHubs *hubs() const { return m_hubs; }
    void setHubs(StMediaHubs *hubs);
    // Tests hand in their own recorder and clock (seconds).
    void setRecorder(StVideoDiag *recorder) { m_recorder = recorder; }
    void setClock(std::function<double()> now) { m_now = std::move(now); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void run();
    Q_INVOKABLE void openFolder();
    void refresh();

    QString label() const { return m_label; }
    bool enabled() const { return m_enabled; }
    QString tip() const { return m_tip; }
    QString status() const { return m_status; }
    QString savedText() const { return m_savedText; }
    QString folder() const { return m_folder; }

signals:
    void changed();
    void hubsChanged();

private:
    // The test's recorder, else the hubs' one; null without either.
    StVideoDiag *recorder() const;

    QPointer<StMediaHubs> m_hubs;
    StVideoDiag *m_recorder = nullptr;
    std::function<double()> m_now;
    QString m_label = kIdle;
    bool m_enabled = false;
    QString m_tip = kTurnOn;
    QString m_status;
    QString m_savedText;
    QString m_folder;
    QString m_startError;
    quint64 m_lastCount = 0;
    double m_lastMove = -1e9;
    bool m_sawMove = false;
    QTimer m_timer;
    QUuid m_stopToken;
};
