#pragma once
// The feedback and problem-report form: its text (capped at 2,000 or 5,000 characters), the
// consent to be contacted and the send to POST /feedback. A problem report starts with two
// questions and the masked end of the log, which the user may edit or delete. Main thread; an
// answer counts only for the newest send of a form still open.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class ShFeedbackModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback window")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool contactOk READ contactOk WRITE setContactOk NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool done READ thanks NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasWords NOTIFY changed)
    Q_PROPERTY(bool report READ report CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)

public:
    static constexpr int kFeedbackMax = 2000;
    static constexpr int kReportMax = 5000;
    static constexpr int kLogLines = 200;
    static constexpr int kLogChars = 4000;
    static inline const QString kQuestions =
        QStringLiteral("What went wrong:\n\n\nWhat you were doing when it happened:\n\n");

    // logPath: the log whose end a problem report quotes.
    ShFeedbackModel(bool report, QString meetingId, const QString &logPath, QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool contactOk() const { return m_contactOk; }
    void setContactOk(bool on);
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    bool thanks() const { return m_thanks; }
    bool hasWords() const;
    bool report() const { return m_report; }
    QString heading() const;
    QString meetingId() const { return m_meetingId; }

    // The problem report's first text for a log's block (empty: no block).
    static QString reportText(const QString &logBlock);
    // What a send carries now.
    QJsonObject body() const;
    Q_INVOKABLE void submit();
    // The window's Esc: the form goes and a send's answer no longer counts.
    Q_INVOKABLE void closeForm();
    // Ends the form: a send still on its way changes nothing.
    void drop() { ++m_gen; }
    void setOnClose(std::function<void()> close) { m_onClose = std::move(close); }
    void setOnThanks(std::function<void()> thanked) { m_onThanks = std::move(thanked); }

signals:
    void changed();

private:
    QCoro::Task<> send(QJsonObject body, int gen);

    QString m_text;
    bool m_contactOk = false;
    bool m_busy = false;
    bool m_failed = false;
    bool m_thanks = false;
    bool m_report = false;
    QString m_meetingId;
    int m_gen = 0;
    std::function<void()> m_onClose;
    std::function<void()> m_onThanks;
};
