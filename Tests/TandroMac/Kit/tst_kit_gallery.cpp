// Renders the gallery of every control offscreen in light and in dark mode and writes the
// pictures to gallery/ in the build folder, for people to look at.

#include "ShThemeCenter.h"
#include "ShThemeState.h"
#include "TdxSymbols.h"

#include "KitWarnings.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Refers to the modules' plugins by name so that they are linked into the test; without them the
// gallery's imports could not be resolved from a static build.
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_PagesPlugin)

class TestGallery : public QObject
{
    Q_OBJECT

private slots:
    // Must run once only: a second call would record the handler as its own predecessor, and the
    // next message would then recurse without end.
    void initTestCase() { keepWarnings(); }

    void render_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRgb>("background");
        // One step off pure white, so a blank white frame does not pass the exact pixel check in
        // render().
        QTest::newRow("light") << "light" << qRgb(0xFF, 0xFF, 0xFE);
        QTest::newRow("dark") << "dark" << qRgb(0x26, 0x26, 0x26);
    }

    void render()
    {
        QFETCH(QString, mode);
        QFETCH(QRgb, background);
        // The list lives for the whole process, so the light row's warnings would otherwise fail
        // the dark row too.
        warnings().clear();
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(mode));
        ShThemeCenter::shared().refresh();
        QCOMPARE(ShThemeState::dark(), mode == QLatin1String("dark"));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(TANDRO_FIXTURES_DIR "/KitGallery.qml")));
        // The names are given at creation, so bindings see them on their first evaluation. The
        // pointer keeps ownership of the item: setParentItem() below sets only the visual parent.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("symbolNames"), TdxSymbols::names()}}));
        auto *item = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(item, qPrintable(component.errorString()));

        QQuickWindow window;
        window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
        item->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grabWindow();
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.pixel(2, 2) & 0xFFFFFFu, background & 0xFFFFFFu);

        const QString dir = QStringLiteral(TANDRO_GALLERY_DIR);
        QVERIFY(QDir().mkpath(dir));
        // Saved before the warnings are checked, so the picture is there to look at even when that
        // check fails.
        QVERIFY(shot.save(dir + QStringLiteral("/kit-gallery-") + mode + QStringLiteral(".png")));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }
};

TANDRO_TEST_MAIN(TestGallery)
#include "tst_kit_gallery.moc"
