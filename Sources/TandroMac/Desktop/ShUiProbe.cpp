#include "ShUiProbe.h"

#include "ProcessMemory.h"
#include "ShDrawnText.h"
#include "ShItemReach.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace {

// The meeting's last statistics, as the statistics page reads them.
QVariantMap &lastStats()
{
    static QVariantMap stats;
    return stats;
}

// Frames each window has drawn since the probe first looked at it: an answer given before the
// scene was polished and drawn may hold positions about to change.
quint64 framesOf(QQuickWindow *window)
{
    static QHash<QQuickWindow *, quint64> frames;
    if (!frames.contains(window)) {
        frames.insert(window, 0);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] { ++frames[window]; });
        QObject::connect(window, &QObject::destroyed, [window] { frames.remove(window); });
    }
    return frames.value(window);
}

QList<QQuickWindow *> quickWindows()
{
    QList<QQuickWindow *> out;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->isVisible())
            out.append(quick);
    }
    return out;
}

void collect(QQuickItem *item, const QString &name, bool prefix, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (prefix ? child->objectName().startsWith(name) : child->objectName() == name)
            out.append(child);
        collect(child, name, prefix, out);
    }
}

QList<QQuickItem *> named(const QString &name, bool prefix = false, QQuickItem *under = nullptr)
{
    QList<QQuickItem *> out;
    if (under) {
        collect(under, name, prefix, out);
        return out;
    }
    for (QQuickWindow *w : quickWindows())
        collect(w->contentItem(), name, prefix, out);
    return out;
}

// The reachable one of that name, else a shown one, else any; `under` scopes it to a shown item.
QQuickItem *best(const QJsonObject &q)
{
    QQuickItem *scope = nullptr;
    if (const QString under = q.value(QStringLiteral("under")).toString(); !under.isEmpty()) {
        for (QQuickItem *item : named(under)) {
            if (item->isVisible()) {
                scope = item;
                break;
            }
        }
        if (!scope)
            return nullptr;
    }
    const QList<QQuickItem *> items = named(q.value(QStringLiteral("name")).toString(), false, scope);
    QQuickItem *shown = nullptr;
    for (QQuickItem *item : items) {
        const ShItemReach r = ShItemReach::of(item);
        if (r.reachable())
            return item;
        if (r.shown && !shown)
            shown = item;
    }
    return shown ? shown : items.value(0);
}

QJsonValue valueOf(const QVariant &v)
{
    if (v.canConvert<QObject *>() && v.value<QObject *>())
        return QString::fromLatin1(v.value<QObject *>()->metaObject()->className());
    if (v.typeId() == QMetaType::QSize)
        return QJsonObject{{QStringLiteral("width"), v.toSize().width()}, {QStringLiteral("height"), v.toSize().height()}};
    const QJsonValue json = QJsonValue::fromVariant(v);
    if (json.isNull() && v.isValid() && v.canConvert<QString>())
        return v.toString();
    return json;
}

} // namespace

ShUiProbe *ShUiProbe::startIfAsked(const ProcessMemory &memory, QObject *parent)
{
    const QString path = qEnvironmentVariable("TANDRO_PROBE");
    if (path.isEmpty())
        return nullptr;
    auto *probe = new ShUiProbe(memory, parent);
    if (!probe->listen(path)) {
        delete probe;
        return nullptr;
    }
    return probe;
}

void ShUiProbe::noteStats(const QVariantMap &snapshot)
{
    lastStats() = snapshot;
}

ShUiProbe::ShUiProbe(const ProcessMemory &memory, QObject *parent)
    : QObject(parent)
    , m_memory(memory)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

bool ShUiProbe::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    if (m_server->listen(path))
        return true;
    qWarning("probe: cannot listen on %s: %s", qPrintable(path), qPrintable(m_server->errorString()));
    return false;
}

void ShUiProbe::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        while (socket->canReadLine()) {
            const QJsonObject question = QJsonDocument::fromJson(socket->readLine()).object();
            socket->write(QJsonDocument(answer(question, m_memory)).toJson(QJsonDocument::Compact) + '\n');
        }
    });
}

QJsonObject ShUiProbe::answer(const QJsonObject &q, const ProcessMemory &memory)
{
    const QString op = q.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("reach")) {
        QQuickItem *item = best(q);
        if (!item)
            return {{QStringLiteral("found"), false}};
        const ShItemReach r = ShItemReach::of(item);
        QJsonObject out = r.toJson();
        out.insert(QStringLiteral("found"), true);
        if (QQuickWindow *window = item->window()) {
            out.insert(QStringLiteral("frames"), QString::number(framesOf(window)));
            // The next answer comes after a frame drawn from now.
            window->update();
        }
        out.insert(QStringLiteral("describe"), r.describe(q.value(QStringLiteral("name")).toString()));
        return out;
    }
    if (op == QLatin1String("texts")) {
        // What a person reads: each drawn text with where its letters are on the screen; the
        // asker rules out those under another window.
        const QQuickItem *scope = nullptr;
        if (const QString under = q.value(QStringLiteral("under")).toString(); !under.isEmpty()) {
            for (QQuickItem *item : named(under)) {
                if (ShItemReach::of(item).shown) {
                    scope = item;
                    break;
                }
            }
            if (!scope)
                return {{QStringLiteral("texts"), QJsonArray()}};
        }
        QJsonArray texts;
        QStringList covered;
        for (QQuickWindow *w : quickWindows()) {
            if (scope && scope->window() != w)
                continue;
            const QPoint origin = w->mapToGlobal(QPoint(0, 0));
            // In the screen's own pixels, as the display server has them.
            const qreal ratio = w->devicePixelRatio();
            for (const ShDrawnText &t : ShDrawnText::read(w, scope, &covered)) {
                const QRectF at = t.letters.translated(origin);
                const QRectF g(at.x() * ratio, at.y() * ratio, at.width() * ratio, at.height() * ratio);
                texts.append(QJsonObject{{QStringLiteral("text"), t.text},
                                         {QStringLiteral("whole"), t.whole},
                                         {QStringLiteral("elided"), t.elided},
                                         {QStringLiteral("rect"), QJsonArray{g.x(), g.y(), g.width(), g.height()}},
                                         {QStringLiteral("windowId"), QString::number(w->winId())}});
            }
        }
        return {{QStringLiteral("texts"), texts}, {QStringLiteral("covered"), QJsonArray::fromStringList(covered)}};
    }
    if (op == QLatin1String("read")) {
        QQuickItem *item = best(q);
        if (!item)
            return {{QStringLiteral("found"), false}};
        const QByteArray prop = q.value(QStringLiteral("prop")).toString().toUtf8();
        return {{QStringLiteral("found"), true},
                {QStringLiteral("shown"), ShItemReach::of(item).shown},
                {QStringLiteral("value"), valueOf(item->property(prop.constData()))}};
    }
    if (op == QLatin1String("list")) {
        // Every shown item of that name, with the properties asked for: rows, chips, tiles.
        QJsonArray rows;
        const QJsonArray props = q.value(QStringLiteral("props")).toArray();
        for (QQuickItem *item : named(q.value(QStringLiteral("name")).toString())) {
            if (!ShItemReach::of(item).shown)
                continue;
            QJsonObject row;
            for (const QJsonValue &p : props)
                row.insert(p.toString(), valueOf(item->property(p.toString().toUtf8().constData())));
            rows.append(row);
        }
        return {{QStringLiteral("items"), rows}};
    }
    if (op == QLatin1String("spoken")) {
        // What a screen reader finds inside the item: the names of the shown accessible
        // elements, in the tree's order.
        QQuickItem *item = best(q);
        QAccessibleInterface *root = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!root)
            return {{QStringLiteral("found"), false}};
        QJsonArray names;
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *at) {
            if (!at || !at->isValid() || at->state().invisible)
                return;
            if (const QString name = at->text(QAccessible::Name); !name.isEmpty())
                names.append(name);
            for (int i = 0; i < at->childCount(); ++i)
                walk(at->child(i));
        };
        walk(root);
        return {{QStringLiteral("found"), true}, {QStringLiteral("names"), names}};
    }
    if (op == QLatin1String("names")) {
        // The shown items whose names start so, for lists whose rows are named by an id; with
        // "reach", where each is too (one answer for a whole gallery of tiles).
        const bool withReach = q.value(QStringLiteral("reach")).toBool();
        QJsonArray names;
        QJsonArray reach;
        for (QQuickItem *item : named(q.value(QStringLiteral("prefix")).toString(), true)) {
            const ShItemReach r = ShItemReach::of(item);
            if (!r.shown)
                continue;
            names.append(item->objectName());
            if (withReach)
                reach.append(r.toJson());
        }
        QJsonObject out{{QStringLiteral("names"), names}};
        if (withReach)
            out.insert(QStringLiteral("reach"), reach);
        return out;
    }
    if (op == QLatin1String("focus")) {
        // The item that has the keyboard in the active window, with the names of the items it
        // lies in, nearest first; `id` tells one focus stop from the next.
        // The focus window itself: a window whose transient child has the focus is active too.
        QQuickWindow *active = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
        for (QQuickWindow *w : quickWindows()) {
            if (!active && w->isActive())
                active = w;
        }
        QQuickItem *item = active ? active->activeFocusItem() : nullptr;
        if (!item)
            return {{QStringLiteral("found"), false}};
        QJsonArray path;
        for (QQuickItem *up = item; up; up = up->parentItem()) {
            if (!up->objectName().isEmpty())
                path.append(up->objectName());
        }
        return {{QStringLiteral("found"), true},
                {QStringLiteral("id"), QString::number(reinterpret_cast<quintptr>(item))},
                {QStringLiteral("path"), path},
                {QStringLiteral("window"), active->title()},
                {QStringLiteral("reach"), ShItemReach::of(item).toJson()}};
    }
    if (op == QLatin1String("windows")) {
        QJsonArray windows;
        for (QQuickWindow *w : quickWindows()) {
            const QRect g = w->geometry();
            windows.append(QJsonObject{{QStringLiteral("title"), w->title()},
                                       {QStringLiteral("active"), w->isActive()},
                                       {QStringLiteral("geometry"), QJsonArray{g.x(), g.y(), g.width(), g.height()}}});
        }
        return {{QStringLiteral("windows"), windows}};
    }
    if (op == QLatin1String("memory")) {
        // Every Qt Quick window still alive, shown or not: a hidden one keeps its scene and render
        // context until it is deleted.
        QJsonArray alive;
        for (QWindow *w : QGuiApplication::allWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(w))
                alive.append(QJsonObject{{QStringLiteral("title"), quick->title()},
                                         {QStringLiteral("shown"), quick->isVisible()}});
        }
        return {{QStringLiteral("residentKb"), memory.residentKb().value_or(-1)},
                {QStringLiteral("quickWindows"), alive}};
    }
    if (op == QLatin1String("stats"))
        return QJsonObject::fromVariantMap(lastStats());
    if (op == QLatin1String("grab")) {
        // Pictures of the shown windows, for a test's failure report.
        QJsonArray files;
        int n = 0;
        const QString stem = q.value(QStringLiteral("path")).toString();
        for (QQuickWindow *w : quickWindows()) {
            const QString file = QStringLiteral("%1-%2.png").arg(stem).arg(n++);
            if (!stem.isEmpty() && w->grabWindow().save(file))
                files.append(file);
        }
        return {{QStringLiteral("files"), files}};
    }
    return {{QStringLiteral("error"), QStringLiteral("unknown question")}};
}
