#pragma once
// The captions controller's on-device part: whether this computer's recogniser runs in the
// meeting (an end-to-end meeting, a silent caption service, or the test switch), with which
// model and language, the status sentence it leaves for the box, and what becomes of each
// recognised phrase. Held by the controller; main thread.

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class CaptionsController;
class CcLocalCaptions;
class CcModelStore;
struct CcSnapshot;

class CaptionsOnDevice : public QObject
{
    Q_OBJECT

public:
    explicit CaptionsOnDevice(CaptionsController &owner);
    ~CaptionsOnDevice() override;

    // Re-evaluates everything; every 0.4 s while in the room.
    void sync();
    void enterRoom();
    void exitRoom();

    int fbState() const { return m_fbState; }
    int fbPct() const { return m_fbPct; }
    bool running() const { return m_running; }
    bool fault() const { return m_fault; }
    QString note() const { return m_note; }
    static QString modelLine(const CcSnapshot &s);
    void setModelStore(CcModelStore *store) { m_store = store; }
    CcSnapshot snapshot(int model) const;

private:
    CcModelStore &store() const;
    bool fallbackDue();
    // Why no model runs, with the models to choose from.
    QString missingLine(const CcSnapshot &s) const;
    void stop();
    void setNote(const QString &text);
    void onText(quint64 gen, const QString &text, const QString &lang);

    CaptionsController &m_owner;
    CcModelStore *m_store = nullptr;
    std::unique_ptr<CcLocalCaptions> m_runner;
    QMetaObject::Connection m_runnerText;
    QString m_lang;
    bool m_running = false;
    bool m_fault = false;
    int m_model = -1;
    int m_autoTried = -1;
    bool m_logged = false;
    QString m_note;
    quint64 m_gen = 0;
    int m_fbState = 0;
    int m_fbPct = 0;
    bool m_fbYielded = false;
    double m_fbRoomAt = 0;
    quint64 m_fbSeq = 0;
    QTimer m_timer;
};
