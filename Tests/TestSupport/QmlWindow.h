#pragma once
// An object made from QML text, with the app's modules on the import path: most often a window.

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <memory>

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
