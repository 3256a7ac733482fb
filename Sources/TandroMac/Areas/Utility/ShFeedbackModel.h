#pragma once
// The feedback and problem-report form: capped at 2,000 or 5,000 characters. A problem report
// starts with two questions and the masked end of the log, which the user may edit or delete.
// Main thread.

#include "ShFeedbackForm.h"

#include <QQmlEngine>

class AppState;
class SettingsStore;
class ShHomeModel;

class ShFeedbackModel : public ShFeedbackForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback window")
    Q_PROPERTY(bool report READ report CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)

public:
    static constexpr int kFeedbackMax = 2000;
    static constexpr int kReportMax = 5000;
    static constexpr int kLogLines = 200;
    static constexpr int kLogChars = 4000;
    static inline const QString kQuestions =
        QStringLiteral("What went wrong:\n\n\nWhat you were doing when it happened:\n\n");

    // logPath: the log whose end a problem report quotes; the hubs outlive the form.
    ShFeedbackModel(bool report, QString meetingId, const QString &logPath, const AppState &app,
                    const SettingsStore &settings, const ShHomeModel &home, QObject *parent = nullptr);

    bool report() const { return m_report; }
    QString heading() const;

    // The problem report's first text for a log's block (empty: no block).
    static QString reportText(const QString &logBlock);

protected:
    // The name the user joined meetings with, else the account's.
    QString guestName() const override;

private:
    bool m_report = false;
    const SettingsStore &m_settings;
    const ShHomeModel &m_home;
};
