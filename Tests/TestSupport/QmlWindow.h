#pragma once
// An object made from QML text, with the app's modules on the import path: most often a window.

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QColor>
#include <QQuickView>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// `source` loaded in a new `view` with the app's modules on its import path, `properties` set
// before it loads and its root item kept at the view's `size`; not shown yet. True when it
// loaded.
inline bool loadAppView(std::unique_ptr<QQuickView> &view, const QUrl &source, const QVariantMap &properties,
                        QSize size, std::optional<QColor> color = std::nullopt)
{
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setInitialProperties(properties);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    if (color)
        view->setColor(*color);
    view->setSource(source);
    return view->status() == QQuickView::Ready;
}

class QmlWindow
{
public:
    // `name` is the file name the text is given under, for the engine's messages.
    QmlWindow(const QByteArray &qml, const QString &name)
        : m_component(&m_engine)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_component.setData(qml, QUrl(QStringLiteral("qrc:/test/") + name));
        m_object.reset(m_component.create());
    }
    QmlWindow(const QmlWindow &) = delete;
    QmlWindow &operator=(const QmlWindow &) = delete;

    QObject *object() const { return m_object.get(); }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_object.get()); }
    QString errorString() const { return m_component.errorString(); }
    // The window shown and exposed.
    bool show()
    {
        QQuickWindow *w = window();
        if (!w)
            return false;
        w->show();
        return QTest::qWaitForWindowExposed(w);
    }

private:
    QQmlEngine m_engine;
    QQmlComponent m_component;
    std::unique_ptr<QObject> m_object;
};
