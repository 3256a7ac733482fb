#include "ShFeedbackModel.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShApi.h"
#include "ShHomeModel.h"
#include "ShLogTail.h"
#include "ShSystem.h"

#include <QPointer>

ShFeedbackModel::ShFeedbackModel(bool report, QString meetingId, const QString &logPath, QObject *parent)
    : QObject(parent)
    , m_report(report)
    , m_meetingId(std::move(meetingId))
{
    if (report)
        m_text = reportText(ShLogTail::block(logPath, kLogLines, kLogChars));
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

void ShFeedbackModel::setText(const QString &text)
{
    const int max = m_report ? kReportMax : kFeedbackMax;
    const QString cut = ShLogTail::graphemes(text) > max ? ShLogTail::firstGraphemes(text, max) : text;
    if (m_text == cut) {
        // The editor may hold more than was kept; tell it again.
        if (cut != text)
            emit changed();
        return;
    }
    m_text = cut;
    emit changed();
}

void ShFeedbackModel::setContactOk(bool on)
{
    if (m_contactOk == on)
        return;
    m_contactOk = on;
    emit changed();
}

bool ShFeedbackModel::hasWords() const
{
    for (const QChar c : m_text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

QJsonObject ShFeedbackModel::body() const
{
    QJsonObject b{{QStringLiteral("text"), m_text}, {QStringLiteral("contactOk"), m_contactOk}};
    if (!m_meetingId.isEmpty())
        b.insert(QStringLiteral("meetingId"), m_meetingId);
    const std::optional<QString> &token = AppState::shared().token();
    if (!token || token->isEmpty()) {
        QString name = SettingsStore::shared().stringValue(QStringLiteral("join.guestName"), QString());
        if (name.isEmpty())
            name = ShHomeModel::shared().meName();
        if (!name.isEmpty())
            b.insert(QStringLiteral("guestName"), name);
    }
    b.insert(QStringLiteral("client"), QStringLiteral("native-linux ") + ShSystem::versionText());
    return b;
}

void ShFeedbackModel::submit()
{
    if (m_busy || !hasWords())
        return;
    const int gen = ++m_gen;
    const QJsonObject b = body();
    m_busy = true;
    m_failed = false;
    emit changed();
    send(b, gen);
}

QCoro::Task<> ShFeedbackModel::send(QJsonObject body, int gen)
{
    QPointer<ShFeedbackModel> self(this);
    const ShApiResult answer = co_await ShApi::send(QStringLiteral("POST"), QStringLiteral("/feedback"), body);
    if (!self || self->m_gen != gen)
        co_return;
    self->m_busy = false;
    if (answer.ok)
        self->m_thanks = true;
    else
        self->m_failed = true;
    emit self->changed();
    if (answer.ok && self->m_onThanks)
        self->m_onThanks();
}

void ShFeedbackModel::closeForm()
{
    ++m_gen;
    if (m_onClose)
        m_onClose();
}
