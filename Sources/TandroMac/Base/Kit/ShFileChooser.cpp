#include "ShFileChooser.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QUrl>

#include <memory>

namespace {

// The engine that built what the window shows: a view's own, or that of the window's items.
QQmlEngine *engineOf(QQuickWindow *window)
{
    if (auto *view = qobject_cast<QQuickView *>(window))
        return view->engine();
    if (QQmlEngine *engine = qmlEngine(window))
        return engine;
    for (QQuickItem *item : window->contentItem()->childItems())
        if (QQmlEngine *engine = qmlEngine(item))
            return engine;
    return nullptr;
}

// The window the chooser belongs to: the one in front, else any shown window of the app.
QQuickWindow *ownerWindow()
{
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()); focused && engineOf(focused))
        return focused;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible() && engineOf(quick))
            return quick;
    return nullptr;
}

// Runs the dialog made from `source` with its properties set and returns `answer` once it is
// accepted, or nothing.
QUrl ask(const QByteArray &source, const QVariantMap &properties, const char *answer)
{
    QQuickWindow *window = ownerWindow();
    // A chooser needs a window's engine for its own view; without any window there is nothing
    // to ask over.
    if (!window)
        return {};
    QQmlEngine *engine = engineOf(window);
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/ShellKit/chooser.qml")));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parentWindow"), QVariant::fromValue<QWindow *>(window));
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(initial));
    if (!dialog) {
        qWarning("file chooser: %s", qPrintable(component.errorString()));
        return {};
    }
    QEventLoop loop;
    QObject::connect(dialog.get(), SIGNAL(accepted()), &loop, SLOT(quit()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), &loop, SLOT(quit()));
    // The window closing under the chooser ends the question.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<QQuickWindow> owner(window);
    QMetaObject::invokeMethod(dialog.get(), "open");
    loop.exec();
    if (!owner || dialog->property("result").toInt() != 1)
        return {};
    return dialog->property(answer).toUrl();
}

} // namespace

namespace ShFileChooser {

QString openFile(const QString &title, const QStringList &nameFilters)
{
    return ask("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFile }",
               {{QStringLiteral("title"), title}, {QStringLiteral("nameFilters"), nameFilters}}, "selectedFile")
        .toLocalFile();
}

QString folder(const QString &title, const QString &start)
{
    QVariantMap properties{{QStringLiteral("title"), title}};
    if (!start.isEmpty())
        properties.insert(QStringLiteral("currentFolder"), QUrl::fromLocalFile(start));
    return ask("import QtQuick.Dialogs\nFolderDialog {}", properties, "selectedFolder").toLocalFile();
}

} // namespace ShFileChooser
