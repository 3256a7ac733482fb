#include "ShFileChooser.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QUrl>

#include <functional>
#include <utility>

namespace {

constexpr const char *kChooserName = "fileChooser";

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

// Hears a dialog's accepted() or rejected(), which only its own module's headers declare.
class ChooserEnd : public QObject
{
    Q_OBJECT
public:
    ChooserEnd(QObject *dialog, std::function<void(bool)> end)
        : QObject(dialog)
        , m_end(std::move(end))
    {
        connect(dialog, SIGNAL(accepted()), this, SLOT(accepted()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(rejected()));
    }

private slots:
    void accepted() { end(true); }
    void rejected() { end(false); }

private:
    void end(bool accepted)
    {
        if (auto end = std::exchange(m_end, nullptr))
            end(accepted);
    }
    std::function<void(bool)> m_end;
};

// Opens the dialog made from `source` with its properties set; `done` gets `answer` once it is
// accepted, or an empty URL, unless `context` is gone by then.
void ask(const QByteArray &source, const QVariantMap &properties, const char *answer, QObject *context,
         const std::function<void(const QUrl &)> &done)
{
    QQuickWindow *window = ownerWindow();
    // A chooser needs a window's engine for its own view; without any window there is nothing
    // to ask over.
    if (!window) {
        done({});
        return;
    }
    QQmlEngine *engine = engineOf(window);
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/ShellKit/chooser.qml")));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parentWindow"), QVariant::fromValue<QWindow *>(window));
    QObject *dialog = component.createWithInitialProperties(initial);
    if (!dialog) {
        qWarning("file chooser: %s", qPrintable(component.errorString()));
        done({});
        return;
    }
    // The chooser goes with its window: a window closed under it ends the question unanswered.
    dialog->setParent(window);
    dialog->setObjectName(QString::fromLatin1(kChooserName));
    QPointer<QObject> asker(context);
    new ChooserEnd(dialog, [dialog, asker, answer, done](bool accepted) {
        const QUrl url = accepted ? dialog->property(answer).toUrl() : QUrl();
        dialog->setObjectName(QString()); // answered: no longer one to dismiss
        dialog->deleteLater();
        if (asker)
            done(url);
    });
    QMetaObject::invokeMethod(dialog, "open");
}

} // namespace

namespace ShFileChooser {

void openFile(const QString &title, const QStringList &nameFilters, QObject *context, Answer done)
{
    ask("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFile }",
        {{QStringLiteral("title"), title}, {QStringLiteral("nameFilters"), nameFilters}}, "selectedFile", context,
        [done](const QUrl &url) { done(url.toLocalFile()); });
}

void folder(const QString &title, const QString &start, QObject *context, Answer done)
{
    QVariantMap properties{{QStringLiteral("title"), title}};
    if (!start.isEmpty())
        properties.insert(QStringLiteral("currentFolder"), QUrl::fromLocalFile(start));
    ask("import QtQuick.Dialogs\nFolderDialog {}", properties, "selectedFolder", context,
        [done](const QUrl &url) { done(url.toLocalFile()); });
}

bool dismissOver(QObject *window)
{
    if (!window)
        return false;
    const QList<QObject *> open =
        window->findChildren<QObject *>(QString::fromLatin1(kChooserName), Qt::FindDirectChildrenOnly);
    for (QObject *dialog : open)
        QMetaObject::invokeMethod(dialog, "reject");
    return !open.isEmpty();
}

} // namespace ShFileChooser

#include "ShFileChooser.moc"
