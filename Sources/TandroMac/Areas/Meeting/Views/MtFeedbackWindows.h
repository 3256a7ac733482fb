#pragma once
// The one end-of-meeting feedback window: a new one replaces any still open. It outlives the
// meeting window and is kept out of screen sharing. Main thread.

#include "MtFeedbackModel.h"
#include "MtFeedbackOpener.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQmlEngine;
class QQuickView;

class MtFeedbackWindows : public QObject, public MtFeedbackOpener
{
    Q_OBJECT

public:
    explicit MtFeedbackWindows(QQmlEngine *engine = nullptr, QObject *parent = nullptr);
    ~MtFeedbackWindows() override;

    void open(const QString &meetingId, const QString &guestName) override;
    void close();
    QQuickView *window() const { return m_window.get(); }
    MtFeedbackModel *model() const { return m_model.data(); }

private:
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QQuickView> m_window;
    QPointer<MtFeedbackModel> m_model;
};
