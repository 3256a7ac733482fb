#pragma once
// The end-of-meeting feedback form: at most 2,000 characters; it closes by itself a moment after
// its thanks. Main thread.

#include "ShFeedbackForm.h"

#include <QQmlEngine>

class MtFeedbackModel : public ShFeedbackForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feedback window")

public:
    static constexpr int kTextMax = 2000;
    // How long the thanks stay before the form closes.
    static constexpr int kThanksMs = 1500;

    MtFeedbackModel(QString meetingId, QString guestName, const AppState &app, QObject *parent = nullptr);

protected:
    QString guestName() const override { return m_guestName; }

private:
    QString m_guestName;
};
