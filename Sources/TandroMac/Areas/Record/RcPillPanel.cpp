#include "RcPillPanel.h"

#include "RcLocalRecorder.h"
#include "ScShareState.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace {

// The main screen's top-left corner; on a screen too narrow for both, the share bar reaches it
// and the pill sits just below the bar, where clicks still reach it.
void place(QQuickView *view, const ScShareState &share)
{
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1280, 800);
    QRect at(area.topLeft(), view->size());
    const QRect bar = share.barFrame();
    if (at.intersects(bar))
        at.moveTop(bar.bottom() + 1);
    if (view->position() != at.topLeft())
        view->setPosition(at.topLeft());
}

} // namespace

RcPillPanel::RcPillPanel(ScShareState &share)
    : m_share(share)
{
}

RcPillPanel::~RcPillPanel()
{
    close();
}

void RcPillPanel::show(RcLocalRecorder *recorder)
{
    if (m_view || !recorder)
        return;
    auto *view = new QQuickView(TdxViewEngine::engine(), nullptr);
    view->setInitialProperties(
        {{QStringLiteral("recorder"), QVariant::fromValue(recorder)}, {QStringLiteral("tipsInside"), true}});
    view->setTitle(QStringLiteral("Tandro - recording"));
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/RcPill.qml")));
    view->resize(std::max(260, view->width()), std::max(38, view->height()));
    place(view, m_share);
    QObject::connect(&m_share, &ScShareState::changed, view, [view, &share = m_share] { place(view, share); });
    m_view = view;
    // A helper window of the share: left out of the shared picture.
    m_share.addHelper(quint32(view->winId()));
    view->show();
}

void RcPillPanel::close()
{
    if (QQuickView *view = m_view) {
        m_view = nullptr;
        m_share.removeHelper(quint32(view->winId()));
        view->close();
        view->deleteLater();
    }
}
