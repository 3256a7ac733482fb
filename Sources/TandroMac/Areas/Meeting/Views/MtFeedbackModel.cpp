#include "MtFeedbackModel.h"

#include "AppState.h"
#include "MtApi.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// The first `max` user-perceived characters.
QString firstCharacters(const QString &text, int max)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == max)
            return text.left(finder.position());
    }
    return text;
}

} // namespace

MtFeedbackModel::MtFeedbackModel(QString meetingId, QString guestName, QObject *parent)
    : QObject(parent)
    , m_meetingId(std::move(meetingId))
    , m_guestName(std::move(guestName))
{
}

void MtFeedbackModel::setText(const QString &text)
{
    const QString cut = firstCharacters(text, kTextMax);
    if (m_text == cut) {
        // The editor may hold more than was kept; tell it again.
        if (cut != text)
            emit changed();
        return;
    }
    m_text = cut;
    emit changed();
}

void MtFeedbackModel::setContactOk(bool on)
{
    if (m_contactOk == on)
        return;
    m_contactOk = on;
    emit changed();
}

QJsonObject MtFeedbackModel::body(bool signedIn) const
{
    QJsonObject b{{QStringLiteral("text"), m_text}, {QStringLiteral("contactOk"), m_contactOk}};
    if (!m_meetingId.isEmpty())
        b.insert(QStringLiteral("meetingId"), m_meetingId);
    if (!signedIn && !m_guestName.isEmpty())
        b.insert(QStringLiteral("guestName"), m_guestName);
    const QString version = QCoreApplication::applicationVersion();
    b.insert(QStringLiteral("client"), version.isEmpty() ? QStringLiteral("native-linux")
                                                         : QStringLiteral("native-linux ") + version);
    return b;
}

void MtFeedbackModel::submit()
{
    if (!hasText() || m_busy)
        return;
    const int gen = ++m_gen;
    const auto token = AppState::shared().token();
    const QJsonObject b = body(token && !token->isEmpty());
    m_busy = true;
    m_failed = false;
    emit changed();
    send(b, gen);
}

QCoro::Task<> MtFeedbackModel::send(QJsonObject body, int gen)
{
    QPointer<MtFeedbackModel> self(this);
    const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), QStringLiteral("/feedback"), body);
    if (!self || self->m_gen != gen)
        co_return;
    self->m_busy = false;
    if (r.ok)
        self->m_done = true;
    else
        self->m_failed = true;
    emit self->changed();
    if (!r.ok)
        co_return;
    QTimer::singleShot(1500, self, [self, gen] {
        if (self && self->m_gen == gen && self->m_onClose)
            self->m_onClose();
    });
}

void MtFeedbackModel::closeForm()
{
    ++m_gen;
    if (m_onClose)
        m_onClose();
}
