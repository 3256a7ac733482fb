// The title bar's search as a person uses it, against the stand-in service: it lists the
// user's whiteboards, opens one where it lives, and shows no popover for a query that matches
// nothing.
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "TestEnv.h"
#include "UiDriver.h"
#include "XvfbMain.h"

#include "Api.h"
#include "AppState.h"
#include "PgWbStore.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShellService.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

class TestAppSearch : public QObject
{
    Q_OBJECT

    ShellService m_service;
    std::unique_ptr<QQuickView> m_view;
    UiDriver ui;

    // The row of the hit with that id, once a click could reach it.
    QQuickItem *row(const QString &hitId)
    {
        qsizetype at = -1;
        TestEnv::waitFor([&] {
            const QList<ShHomeModel::SearchHit> hits = ShHomeModel::shared().searchHits();
            for (qsizetype i = 0; i < hits.size(); ++i) {
                if (hits[i].id == hitId)
                    at = i;
            }
            return at >= 0;
        });
        return at < 0 ? nullptr : ui.reachable(QStringLiteral("hit-%1").arg(at));
    }

    // Types a query into the title bar's search field, from a clear field.
    bool search(const QString &query)
    {
        if (!ui.click(QStringLiteral("searchPill")))
            return false;
        ShHomeModel::shared().setSearchText(QString());
        return ui.typeText(query) &&
               TestEnv::waitFor([&] { return ShHomeModel::shared().searchText() == query; });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(!m_service.signIn(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026")).isEmpty());
        ShAppWiring::install();
        // The home model learns the account and its academy as the session model hands them over.
        const Api::Result me = QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me")));
        QVERIFY(me);
        ShHomeModel::shared().onSignedIn(QJsonDocument::fromJson(*me).object());
        const Api::Result made = QCoro::waitFor(Api::call(
            QStringLiteral("POST"), QStringLiteral("/whiteboards"),
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Wave diagrams")}}));
        QVERIFY(made);
        m_boardId = QJsonDocument::fromJson(*made).object().value(QStringLiteral("id")).toString();
        QVERIFY(!m_boardId.isEmpty());

        QmlWarnings::install();
        loadAppView(m_view, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml")),
                    {{QStringLiteral("signedIn"), true}}, {1280, 800});
        QCOMPARE(m_view->status(), QQuickView::Ready);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->requestActivate();
        // Focusing the field loads what the results read.
        UI_CLICK(ui, QStringLiteral("searchPill"));
        QVERIFY(TestEnv::waitFor([] { return PgWbStore::shared().listLoaded(); }, 10000));
    }

    void cleanupTestCase()
    {
        m_view.reset();
        QmlWarnings::uninstall();
    }

    void listsAWhiteboardAndOpensIt()
    {
        QVERIFY(search(QStringLiteral("wave")));
        QQuickItem *hit = row(QStringLiteral("wb-") + m_boardId);
        QVERIFY2(hit, qPrintable(ui.error()));
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QStringLiteral("search-whiteboard")));
        QVERIFY(ui.click(hit));
        QTRY_COMPARE(ShHomeModel::shared().page(), int(ShHomeModel::kWhiteboards));
        QTRY_COMPARE(PgWbStore::shared().wb().id, m_boardId);
        PgWbStore::shared().closeEditor();
    }

    void noPopoverWithoutMatches()
    {
        QVERIFY(search(QStringLiteral("qqxyzzy")));
        QVERIFY(ShHomeModel::shared().searchHits().isEmpty());
        QQuickItem *pop = ui.find(QStringLiteral("searchPop"));
        QVERIFY(pop);
        QTest::qWait(100); // a span in which the popover must not open
        QVERIFY(!pop->isVisible());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }

private:
    QString m_boardId;
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppSearch>(argc, argv);
}
#include "tst_app_search.moc"
