#pragma once
// The end-of-meeting feedback form: the text (at most 2,000 characters), the consent to be
// contacted, and the send to POST /feedback with what the states show. Main thread; a send's
// answer counts only for the newest send of a form still open.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class MtFeedbackModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback window")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool contactOk READ contactOk WRITE setContactOk NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)

public:
    static constexpr int kTextMax = 2000;

    MtFeedbackModel(QString meetingId, QString guestName, QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool contactOk() const { return m_contactOk; }
    void setContactOk(bool on);
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    bool done() const { return m_done; }
    bool hasText() const { return !m_text.trimmed().isEmpty(); }

    // What the send carries; a guest's name only when nobody is signed in.
    QJsonObject body(bool signedIn) const;
    Q_INVOKABLE void submit();
    // Escape: the form closes and a running send's answer no longer counts.
    Q_INVOKABLE void closeForm();
    void setOnClose(std::function<void()> close) { m_onClose = std::move(close); }

signals:
    void changed();

private:
    QCoro::Task<> send(QJsonObject body, int gen);

    QString m_text;
    bool m_contactOk = false;
    bool m_busy = false;
    bool m_failed = false;
    bool m_done = false;
    QString m_meetingId;
    QString m_guestName;
    std::function<void()> m_onClose;
    int m_gen = 0;
};
