/*
 * Keeps at most one feedback form alive together with its popup window. open() clears the previous
 * form, makes a new model with the popup host as its parent, and wires three ways out: the form's
 * own close, a delayed close once it is done, and the window going away. Each of them drops the
 * model and takes the window's id off the share's helpers. g_model and g_shareHidden hold the
 * current pair between calls.
 */
#include "ShFeedbackWindow.h"

#include "AppState.h"
#include "ShFeedbackModel.h"
#include "ShMain.h"
#include "ShPopupHost.h"
#include "ScShareState.h"
#include "TdxPaths.h"

#include <QPointer>
#include <QQuickView>

#include <utility>

namespace {

QPointer<ShFeedbackModel> g_model;
// The open window, left out of what a screen share captures.
quint32 g_shareHidden = 0;
std::function<void(double, std::function<void()>)> g_feedbackLater;

} // namespace

ShPopupHost &ShFeedbackWindow::host()
{
    static ShPopupHost *host = new ShPopupHost(nullptr);
    return *host;
}

ShFeedbackModel *ShFeedbackWindow::model()
{
    return g_model.data();
}

void ShFeedbackWindow::open(const Hubs &hubs, bool report, const QString &meetingId)
{
    // Must come first: the host would only bring a window still open to the front, and the old
    // closed callback would delete a new model already stored in g_model.
    close();
    QString id = meetingId;
    const AppRoute &route = hubs.app.route();
    if (id.isEmpty() && route.isMeeting())
        id = route.join.id.digits();
    auto *model = new ShFeedbackModel(report, id, TdxPaths::logFile(), hubs.app, hubs.settings, hubs.home, &host());
    g_model = model;
    model->setOnClose([] { ShFeedbackWindow::close(); });
    // Only this form goes: a form opened in the meantime stays.
    model->setOnDone([model = QPointer<ShFeedbackModel>(model)] {
        auto done = [model] {
            if (model && g_model == model)
                ShFeedbackWindow::close();
        };
        if (g_feedbackLater)
            g_feedbackLater(1.5, done);
        else
            ShMain::later(1.5, done);
    });
    host().setOnClosed([&share = hubs.share] {
        if (g_shareHidden)
            share.removeHelper(std::exchange(g_shareHidden, 0));
        if (ShFeedbackModel *m = g_model.data()) {
            m->drop();
            m->deleteLater();
        }
        g_model = nullptr;
    });
    ShPopupHost::Spec spec;
    spec.title = QStringLiteral("Tandro");
    spec.size = QSize(710, 484);
    spec.source = QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Meeting/Views/qml/MtFeedbackView.qml"));
    // The properties are asked for again at each palette rebuild; the new view then gets the same
    // model, so what the form holds is kept.
    QPointer<ShFeedbackModel> shown(model);
    spec.properties = [shown] {
        return QVariantMap{{QStringLiteral("model"), QVariant::fromValue(shown.data())},
                           {QStringLiteral("heading"), shown ? shown->heading() : QString()}};
    };
    host().open(hubs.shell, spec);
    if (QQuickView *window = host().window()) {
        g_shareHidden = quint32(window->winId());
        hubs.share.addHelper(g_shareHidden);
    }
}

void ShFeedbackWindow::setLater(std::function<void(double, std::function<void()>)> later)
{
    g_feedbackLater = std::move(later);
}

void ShFeedbackWindow::close()
{
    if (ShFeedbackModel *m = g_model.data()) {
        m->drop();
        m->deleteLater();
    }
    // Cleared before the host closes, so the closed callback finds no model to drop a second time
    // and only removes the share helper.
    g_model = nullptr;
    host().close();
}
