/*
 * Gives the shared feedback form its two variants: the report flag picks the length cap and the
 * heading, and only a problem report starts with text, built from the end of the log.
 */
#include "ShFeedbackModel.h"

#include "JoinSettings.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "ShLogTail.h"
#include "ShSystem.h"

ShFeedbackModel::ShFeedbackModel(bool report, QString meetingId, const QString &logPath, const AppState &app,
                                 const SettingsStore &settings, const ShHomeModel &home, QObject *parent)
    : ShFeedbackForm(report ? kReportMax : kFeedbackMax, std::move(meetingId), app, parent)
    , m_report(report)
    , m_settings(settings)
    , m_home(home)
{
    // The log block takes at most 4,000 of the report's 5,000 characters, which leaves about 1,000
    // for the questions, the version line and the user's own words.
    if (report)
        setText(reportText(ShLogTail::block(logPath, kLogLines, kLogChars)));
}

QString ShFeedbackModel::reportText(const QString &logBlock)
{
    if (logBlock.isEmpty())
        return kQuestions;
    return kQuestions + u'\n' + QStringLiteral("--- Tandro ") + ShSystem::versionText() +
           QStringLiteral(", last lines of tandro.log (you can delete them) ---\n") + logBlock;
}

QString ShFeedbackModel::heading() const
{
    return m_report ? QStringLiteral("Report a problem") : QStringLiteral("How was your experience?");
}

QString ShFeedbackModel::guestName() const
{
    const QString name = JoinSettings::read(m_settings).guestName;
    return name.isEmpty() ? m_home.meName() : name;
}
