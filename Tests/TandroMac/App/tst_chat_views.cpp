// The chat page against the stand-in service, in light and dark: it loads without a QML warning,
// lists the academy's conversations, opens one, shows its messages with markup and direction
// marks as typed, and a link card from one of the stand-in's own pages. With TANDRO_GRAB_DIR
// set, each look is saved there as a picture.
#include "AppState.h"
#include "PgChatModel.h"
#include "QmlWarnings.h"
#include "ServiceTeamChat.h"
#include "SettingsStore.h"
#include "ShThemeState.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "ShQmlPlugins.h"

namespace {

QStringList &g_warnings = QmlWarnings::collected();

QStringList texts(QQuickItem *item)
{
    QStringList out;
    if (!item)
        return out;
    const QVariant t = item->property("text");
    if (t.isValid() && item->isVisible())
        out << t.toString();
    for (QQuickItem *c : item->childItems())
        out << texts(c);
    return out;
}

} // namespace

class TestChatViews : public QObject
{
    Q_OBJECT

    ShellService m_shell;
    QString m_general;

private slots:
    void initTestCase()
    {
        QVERIFY(m_shell.start());
        TandroService &s = m_shell.service();
        m_general = s.db().scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE name = 'General'"))->toString();
        ServiceTeamChat::addMessage(s, m_general, QStringLiteral("u-teacher1"),
                                    QStringLiteral("<b>Room 4</b> is free \u202Eafter lunch"));
        ServiceTeamChat::addMessage(s, m_general, QStringLiteral("u-admin"),
                                    QStringLiteral("Notes: ") + s.baseUrl() + QStringLiteral("/chat/pages/notes"));
        QVERIFY(!m_shell.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026")).isEmpty());
    }

    void thePageInBothLooks_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void thePageInBothLooks()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        g_warnings.clear();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 680);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Chat/qml/ChatPageView.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        view.show();
        PgChatModel &m = PgChatModel::shared();
        QTRY_VERIFY(m.sidebar()->rowCount() > 2);
        QTRY_VERIFY(texts(view.rootObject()).contains(QStringLiteral("General")));
        m.open(1, m_general, false);
        QTRY_VERIFY(m.rows()->rowCount() >= 3);
        QTRY_VERIFY(m.unfurlFor(m_shell.service().baseUrl() + QStringLiteral("/chat/pages/notes")).value(QStringLiteral("ok")).toBool());
        const QStringList shown = texts(view.rootObject());
        // Markup and a direction override show as typed, the override written out.
        QVERIFY2(shown.contains(QStringLiteral("<b>Room 4</b> is free [U+202E]after lunch")), qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(QStringLiteral("Staff briefing notes")));
        QVERIFY(QmlWarnings::grabIfAsked(&view, dark ? QStringLiteral("chat-dark") : QStringLiteral("chat-light")));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        m.onHide();
    }
};

TANDRO_TEST_MAIN(TestChatViews)
#include "tst_chat_views.moc"
