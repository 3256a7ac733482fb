/*
 * Holds a feedback text and a consent flag and posts them to the server, reporting progress
 * through one shared signal. submit() fixes the body, raises the generation and starts send(),
 * which compares that generation after its wait before it touches any state. closeForm() raises it
 * too, so a late answer finds a mismatch and is dropped.
 */
#include "ShFeedbackForm.h"

#include "AppState.h"
#include "ShApi.h"
#include "ShSystem.h"
#include "ShText.h"

#include <QPointer>

ShFeedbackForm::ShFeedbackForm(int maxLength, QString meetingId, const AppState &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_max(maxLength)
    , m_meetingId(std::move(meetingId))
{
}

void ShFeedbackForm::setText(const QString &text)
{
    const QString cut = ShText::firstGraphemes(text, m_max);
    // With a limit of 5, "abcdef" typed over a kept "abcde" cuts back to an equal text, so only
    // this branch can reset the editor.
    if (m_text == cut) {
        // The editor may hold more than was kept; tell it again.
        if (cut != text)
            emit changed();
        return;
    }
    m_text = cut;
    emit changed();
}

void ShFeedbackForm::setContactOk(bool on)
{
    if (m_contactOk == on)
        return;
    m_contactOk = on;
    emit changed();
}

bool ShFeedbackForm::hasText() const
{
    for (const QChar c : m_text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

QJsonObject ShFeedbackForm::body(bool signedIn) const
{
    QJsonObject b{{QStringLiteral("text"), m_text}, {QStringLiteral("contactOk"), m_contactOk}};
    if (!m_meetingId.isEmpty())
        b.insert(QStringLiteral("meetingId"), m_meetingId);
    if (!signedIn) {
        if (const QString name = guestName(); !name.isEmpty())
            b.insert(QStringLiteral("guestName"), name);
    }
    b.insert(QStringLiteral("client"), QStringLiteral("native-linux ") + ShSystem::versionText());
    return b;
}

QJsonObject ShFeedbackForm::body() const
{
    const std::optional<QString> &token = m_app.token();
    return body(token && !token->isEmpty());
}

void ShFeedbackForm::submit()
{
    // A running send blocks a second one; a failed send clears m_busy, so the user can submit
    // again.
    if (m_busy || !hasText())
        return;
    const int gen = ++m_gen;
    const QJsonObject b = body();
    m_busy = true;
    m_failed = false;
    emit changed();
    send(b, gen);
}

QCoro::Task<> ShFeedbackForm::send(QJsonObject body, int gen)
{
    // The form may be destroyed during the wait; the pointer then reads null and no member is
    // touched.
    QPointer<ShFeedbackForm> self(this);
    const ApiReply answer = co_await ShApi::send(QStringLiteral("POST"), QStringLiteral("/feedback"), body);
    if (!self || self->m_gen != gen)
        co_return;
    self->m_busy = false;
    if (answer.ok)
        self->m_done = true;
    else
        self->m_failed = true;
    emit self->changed();
    if (answer.ok && self->m_onDone)
        self->m_onDone();
}

void ShFeedbackForm::closeForm()
{
    ++m_gen;
    close();
}
