#pragma once
// A feedback form and its send to POST /feedback: the text, cut to whole characters at the
// form's limit; the consent to be contacted; the send's progress. The meeting's end-of-meeting
// form and the app's feedback and problem-report form are both one of these. Main thread; an
// answer counts only for the newest send of a form still open.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class AppState;

class ShFeedbackForm : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool contactOk READ contactOk WRITE setContactOk NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)

public:
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool contactOk() const { return m_contactOk; }
    void setContactOk(bool on);
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    bool done() const { return m_done; }
    // Anything but blanks.
    bool hasText() const;
    int maxLength() const { return m_max; }
    QString meetingId() const { return m_meetingId; }

    // What a send carries: a guest's name only when nobody is signed in.
    QJsonObject body(bool signedIn) const;
    // The same for whoever is signed in now.
    QJsonObject body() const;
    Q_INVOKABLE void submit();
    // The window's Esc: the form goes and a send's answer no longer counts.
    Q_INVOKABLE void closeForm();
    // Ends the form: a send still on its way changes nothing.
    void drop() { ++m_gen; }
    void setOnClose(std::function<void()> close) { m_onClose = std::move(close); }
    // Called once a send went through.
    void setOnDone(std::function<void()> done) { m_onDone = std::move(done); }

signals:
    void changed();

protected:
    // The app state tells who is signed in when a send goes; it outlives the form.
    ShFeedbackForm(int maxLength, QString meetingId, const AppState &app, QObject *parent);
    // The name a guest's send carries; empty for none.
    virtual QString guestName() const = 0;
    // A send counts only while its form's generation is the newest.
    int generation() const { return m_gen; }
    void close()
    {
        if (m_onClose)
            m_onClose();
    }

private:
    QCoro::Task<> send(QJsonObject body, int gen);

    const AppState &m_app;
    QString m_text;
    bool m_contactOk = false;
    bool m_busy = false;
    bool m_failed = false;
    bool m_done = false;
    int m_max = 0;
    QString m_meetingId;
    int m_gen = 0;
    std::function<void()> m_onClose;
    std::function<void()> m_onDone;
};
