// The chat page's message list over a conversation of 50,000 messages, on the software renderer:
// opening it until its first rows are drawn, scrolling a page (one frame), and resident memory
// after the first page and after more older pages, beside a conversation of 500 messages, so
// that memory is seen to follow the rows loaded, not the conversation. Targets: first rows
// <= 150 ms, a page of scrolling <= 16 ms per frame.

#include "BenchLoad.h"
#include "BenchRuns.h"
#include "Api.h"
#include "AppState.h"
#include "PgChatModel.h"
#include "ShellService.h"
#include "TestEnv.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ChatPlugin)

namespace {

ShellService *g_shell = nullptr;
QQuickView *g_view = nullptr;
QString g_big;
QString g_small;

long rssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

QString fill(const QString &name, int count)
{
    TandroService &s = g_shell->service();
    const QString id =
        s.db().scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE name = ?"), {name})->toString();
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(count) * 60000;
    s.db().begin();
    s.db().exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO team_chat_msgs (id, convId, authorId, authorName, text, clientMsgId, createdAt) "
                       "SELECT 'mb-' || ? || '-' || i, ?, CASE WHEN i % 3 = 0 THEN 'u-owner' ELSE 'u-teacher1' END, "
                       "CASE WHEN i % 3 = 0 THEN 'Alex Morgan' ELSE 'Daniel Okafor' END, "
                       "'Message ' || i || ' about the timetable, the cover list and next week', '', ? + i * 60000 "
                       "FROM n"),
        {count, id, id, start});
    s.db().exec(
        QStringLiteral("UPDATE team_chat_convs SET lastSeq = (SELECT MAX(seq) FROM team_chat_msgs WHERE convId = ?), "
                       "lastAt = ? WHERE id = ?"),
        {id, QDateTime::currentMSecsSinceEpoch(), id});
    s.db().commit();
    return id;
}

QQuickItem *list()
{
    return g_view->rootObject();
}

void openAndDraw(const QString &id)
{
    PgChatModel &m = PgChatModel::shared();
    m.open(1, id, false);
    while (m.rows()->rowCount() < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    g_view->grabWindow();
    // A delegate that fails to build leaves the list empty and the timings meaningless.
    const auto *content = list()->property("contentItem").value<QQuickItem *>();
    if (!content || content->childItems().isEmpty()) {
        fprintf(stderr, "bench_pages: the message list drew no rows\n");
        std::exit(1);
    }
}

void BM_OpenToFirstRows(benchmark::State &state)
{
    for (auto _ : state)
        openAndDraw(g_big);
    state.counters["rows"] = PgChatModel::shared().rows()->rowCount();
}

void BM_ScrollPage(benchmark::State &state)
{
    openAndDraw(g_big);
    PgChatModel &m = PgChatModel::shared();
    for (int i = 0; i < 20; ++i)
        QCoro::waitFor(m.loadOlder());
    QQuickItem *view = list();
    const qreal page = view->height();
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    g_view->grabWindow();
    for (auto _ : state) {
        qreal y = view->property("contentY").toReal() - page;
        if (y <= view->property("originY").toReal()) {
            state.PauseTiming();
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            g_view->grabWindow();
            state.ResumeTiming();
            y = view->property("contentY").toReal() - page;
        }
        view->setProperty("contentY", y);
        g_view->grabWindow();
    }
    state.counters["rows"] = m.rows()->rowCount();
}

void BM_MemoryFollowsLoadedRows(benchmark::State &state)
{
    PgChatModel &m = PgChatModel::shared();
    for (auto _ : state) {
        openAndDraw(g_small);
        QCoro::waitFor(m.loadOlder());
        const long small = rssKb();
        openAndDraw(g_big);
        const long first = rssKb();
        for (int i = 0; i < 40; ++i)
            QCoro::waitFor(m.loadOlder());
        g_view->grabWindow();
        const long more = rssKb();
        state.counters["rssKb_500_all"] = double(small);
        state.counters["rssKb_50k_firstPage"] = double(first);
        state.counters["rssKb_50k_2050rows"] = double(more);
        state.counters["msgsLoaded"] = double(m.msgs().size());
    }
}

} // namespace

BENCHMARK(BM_OpenToFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);
BENCHMARK(BM_MemoryFollowsLoadedRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    TestEnv::isolateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Views run as the app runs them.
    TdxViewEngine::tuneScripts();
    QGuiApplication app(argc, argv);
    ShellService shell;
    if (!shell.start())
        return 1;
    g_shell = &shell;
    shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
    g_big = fill(QStringLiteral("Timetable"), 50000);
    g_small = fill(QStringLiteral("General"), 500);
    QCoro::waitFor(PgChatModel::shared().loadContext());

    QQuickView view;
    g_view = &view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(900, 700);
    QQmlComponent list(view.engine());
    list.setData("import QtQuick\nimport Tandro.Chat\nListView { model: PgChatModel.rows; spacing: 4; "
                 "delegate: ChatRow { width: ListView.view.width - 48 } }",
                 QUrl::fromLocalFile(QStringLiteral("/bench/list.qml")));
    auto *root = qobject_cast<QQuickItem *>(list.create());
    if (!root) {
        fprintf(stderr, "bench_pages: %s\n", qPrintable(list.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &list, root);
    view.show();

    return tandro::bench::runBenchmarks(argc, argv);
}
