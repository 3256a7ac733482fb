/*
 * Starts a 1500 ms timer when the form is done; it closes the form only if generation() is
 * unchanged, so a stale timer does nothing.
 */
#include "MtFeedbackModel.h"

#include <QPointer>
#include <QTimer>

MtFeedbackModel::MtFeedbackModel(QString meetingId, QString guestName, const AppState &app, QObject *parent)
    : ShFeedbackForm(kTextMax, std::move(meetingId), app, parent)
    , m_guestName(std::move(guestName))
{
    setOnDone([this] {
        QPointer<MtFeedbackModel> self(this);
        const int gen = generation();
        QTimer::singleShot(kThanksMs, this, [self, gen] {
            if (self && self->generation() == gen)
                self->close();
        });
    });
}
