#include "MtFeedbackModel.h"

#include <QPointer>
#include <QTimer>

MtFeedbackModel::MtFeedbackModel(QString meetingId, QString guestName, QObject *parent)
    : ShFeedbackForm(kTextMax, std::move(meetingId), parent)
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
