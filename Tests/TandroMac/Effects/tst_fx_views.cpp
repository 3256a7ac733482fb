// The effects preview gallery's pages as drawn: sections of tiles for the effect pages, the
// report in columns for the self-test page, a note for an unknown page; no QML warnings.
#include "FxShotModel.h"
#include "QmlWarnings.h"
#include "TestEnv.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// Collects text depth first, an item's own before its children's. A null or invisible item ends
// its whole branch, so hidden text, such as a label a page keeps but doesn't show, can neither
// meet nor break a check.
QStringList texts(QQuickItem *item)
{
    QStringList out;
    if (!item || !item->isVisible())
        return out;
    const QVariant t = item->property("text");
    // property() also returns dynamic properties and gives an invalid value when there is none;
    // the metaobject lookup limits this to items that declare text.
    if (t.isValid() && item->metaObject()->indexOfProperty("text") >= 0 && !t.toString().isEmpty())
        out.append(t.toString());
    for (QQuickItem *child : item->childItems())
        out += texts(child);
    return out;
}

} // namespace

class TestFxViews : public QObject
{
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stickers") << "stickers"
                                  << "Filters \u2013 animals";
        QTest::newRow("studio") << "studio"
                                << "Studio effects \u2013 Eyebrows";
        QTest::newRow("selftest") << "selftest"
                                  << "checks, ";
        QTest::newRow("unknown") << "Avatars"
                                 << "Unknown effects picture: Avatars";
    }
    void pages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        // The collector goes in before the engine exists, so warnings from loading the page count
        // too.
        QmlWarnings::install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Effects/qml/FxShotPreview.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("kind"), kind}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(1400, 900);
        auto *page = qobject_cast<QQuickItem *>(root.get());
        // This sets the visual parent only; root still owns the page. The window is declared later
        // and so is destroyed first.
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(1400, 900));
        window.show();
        auto *model = page->findChild<FxShotModel *>();
        QVERIFY(model);
        QVERIFY(TestEnv::waitFor([&] { return !model->busy(); }, 60000));
        // The model can finish before the page has drawn its result, hence a second, shorter wait.
        // The joined text is searched for a part, while the check below needs a whole entry equal
        // to the placeholder.
        QVERIFY(TestEnv::waitFor([&] { return texts(page).join(QLatin1Char('\n')).contains(shown); }, 5000));
        QVERIFY(!texts(page).contains(QStringLiteral("Drawing\u2026")));
        // The self-test page must also have passed: its report ends in " s" and contains " 0
        // failed". A failure prints the report's last line.
        if (kind == QLatin1String("selftest"))
            QVERIFY2(model->text().endsWith(QStringLiteral(" s")) &&
                         model->text().contains(QStringLiteral(" 0 failed")),
                     qPrintable(model->text().section(QLatin1Char('\n'), -1)));
        QVERIFY(QmlWarnings::grabIfAsked(&window, QStringLiteral("fx-gallery-") + kind));
        QmlWarnings::uninstall();
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(QLatin1Char('\n'))));
    }
};

TANDRO_TEST_MAIN(TestFxViews)
#include "tst_fx_views.moc"
