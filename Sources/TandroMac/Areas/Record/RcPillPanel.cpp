#include "RcPillPanel.h"

#include "RcLocalRecorder.h"
#include "ScShareState.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

RcPillPanel::~RcPillPanel()
{
    close();
}

void RcPillPanel::show(RcLocalRecorder *recorder)
{
    if (m_view || !recorder)
        return;
    auto *view = new QQuickView(TdxViewEngine::engine(), nullptr);
    view->setInitialProperties({{QStringLiteral("recorder"), QVariant::fromValue(recorder)}});
    view->setTitle(QStringLiteral("Tandro - recording"));
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/RcPill.qml")));
    view->resize(std::max(260, view->width()), std::max(38, view->height()));
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1280, 800);
    view->setPosition(area.topLeft());
    m_view = view;
    // A helper window of the share: left out of the shared picture.
    ScShareState::shared().addHelper(quint32(view->winId()));
    view->show();
}

void RcPillPanel::close()
{
    if (QQuickView *view = m_view) {
        m_view = nullptr;
        ScShareState::shared().removeHelper(quint32(view->winId()));
        view->close();
        view->deleteLater();
    }
}
