#pragma once
// One page of the shell's page view in a window of its own, as the shell shows it.

#include "TestEnv.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QSize>
#include <QTest>

#include <functional>
#include <memory>

// `page` of the page view in a new `view` of `size`; true once the window shows and `loaded`
// says the page's model has its first answer.
inline bool showShellPage(std::unique_ptr<QQuickView> &view, int page, QSize size, const std::function<bool()> &loaded)
{
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setInitialProperties({{QStringLiteral("page"), page}});
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Chrome/qml/ShPageView.qml")));
    if (view->status() != QQuickView::Ready)
        return false;
    view->show();
    return QTest::qWaitForWindowExposed(view.get()) && TestEnv::waitFor(loaded, 10000);
}
