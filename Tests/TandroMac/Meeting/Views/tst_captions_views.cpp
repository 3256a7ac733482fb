// The caption layer, box, menus and the captions window while sharing, over a controller fed
// with lines: they load without a QML warning in light and dark, group lines by speaker and
// script, sit where the settings put them, and their controls act on the controller.
#include "CaptionsController.h"
#include "CcModelStore.h"
#include "CcPlace.h"
#include "CcStyle.h"
#include "LightDark.h"
#include "QmlWarnings.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "ShThemeState.h"
#include "QuickFind.h"
#include "TestEnv.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include <QQmlEngineExtensionPlugin>
// A QML module linked in statically is registered only when something refers to its plugin class.
// These two macros make that reference, so the engines below can resolve the module's types.
Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_CaptionsPlugin)

namespace {

// A sealed meeting's bridge without a room: device lines show under the sender's identity.
class SealedBridge : public QObject, public MeetingBridge
{
public:
    // There is no room behind this bridge, so a test's caption lines reach the controller only
    // through say().
    tandro::room::RoomClient *room() const override { return nullptr; }
    MeetingJoin join() const override { return {}; }
    bool isE2EE() const override { return true; }
    // Handlers are kept until the bridge goes and there is no way to take one out. Each test
    // therefore declares the bridge before the controller, which is then destroyed first, and
    // calls say() only while the controller lives.
    void onData(DataHandler handler) override { handlers.push_back(std::move(handler)); }
    // Outgoing packets are dropped, so nothing the controller sends comes back as a line and the
    // counts in the tests depend on say() alone.
    void send(const QString &, const QByteArray &, bool) override {}
    QObject *bridgeObject() override { return this; }
    // Builds the JSON packet of a caption line, with "cc" as its type, and passes it to the
    // registered handlers with `who` as the sender. The calls are direct, so a test can check the
    // controller's blocks as soon as this returns, with no event loop in between.
    void say(const QString &who, const QString &text)
    {
        const QByteArray p = QJsonDocument(QJsonObject{{"type", "cc"}, {"text", text}}).toJson();
        for (const auto &h : handlers)
            h(QString(), p, who);
    }
    std::vector<DataHandler> handlers;
};

// Walks the visual tree from `item` down, counting the item itself too. isVisible() is the
// effective visibility, so an item with the right name under a hidden parent adds nothing. A null
// item counts as 0.
int countNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return 0;
    int n = item->objectName() == name && item->isVisible() ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        n += countNamed(child, name);
    return n;
}

// Walks like countNamed() but collects the texts. A parent comes before its children and siblings
// keep their child order, so `out` can be compared as an ordered list. It appends to `out` and
// does not clear it.
void textsNamed(QQuickItem *item, const QString &name, QStringList &out)
{
    if (!item)
        return;
    if (item->objectName() == name && item->isVisible())
        out << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        textsNamed(child, name, out);
}

// The captions layer over `captions` in `view`, at a meeting window's size.
void loadLayer(QQuickView &view, CaptionsController &captions)
{
    // The import path, the resize mode and the initial properties have to be in place before
    // setSource(), which loads the local file and creates the root object right away.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The view only borrows the controller through this pointer. Callers declare the controller
    // before the view, so that the view and its bindings are gone first.
    view.setInitialProperties({{"ctl", QVariant::fromValue(&captions)}});
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Captions/qml/CcLayer.qml")));
}

} // namespace

// Qt Test runs init() and cleanup() around every data row. The settings, the share state and the
// theme are shared by the whole process, so whatever a test changes there has to be put back or
// set anew, or it leaks into the next row.
class TstCaptionsViews : public QObject
{
    Q_OBJECT

    void clearPlacement()
    {
        // Setting a key to nullopt clears it: layer() relies on captionPopX reading back as
        // undefined when nothing was dragged. With these keys gone, the box starts from its
        // default place and size.
        for (const char *k : {"accessibility.captionPosition", "accessibility.captionPopX", "accessibility.captionPopY",
                              "accessibility.captionPopW", "accessibility.captionPopH", "accessibility.captionSize"})
            SettingsStore::shared().set(QLatin1String(k), std::nullopt);
    }

private slots:
    void init()
    {
        // Cleared before the test as well as after it, so values stored earlier cannot shift the
        // expected geometry.
        clearPlacement();
        QmlWarnings::install();
    }
    // Runs also when a check has failed and the test returned early, so sharing never stays on for
    // the next row.
    void cleanup()
    {
        QmlWarnings::uninstall();
        ScShareState::shared().setSharing(false);
        clearPlacement();
    }

    void layer_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("popped");
        // The expected box in view coordinates. A -1 marks a value that layer() does not compare:
        // for the docked box it checks the bottom edge instead of the top and the height.
        QTest::addColumn<QRectF>("where");
        // 1280 × 720: docked at most 0.66 of the width, 16 above the bottom; popped out by default
        // 560 wide and two rows high, centred, 12 above the bottom.
        QTest::newRow("light, docked") << false << false << QRectF(217.5, -1, 845, -1);
        // 0.66 of 1280 is 844.8, rounded to 845, and centring gives (1280 - 845) / 2 = 217.5.
        QTest::newRow("dark, docked") << true << false << QRectF(217.5, -1, 845, -1);
        // Centring gives (1280 - 560) / 2 = 360, and the top is 720 - 12 - 110 = 598.
        QTest::newRow("light, popped out") << false << true << QRectF(360, 598, 560, 110);
        QTest::newRow("dark, popped out") << true << true << QRectF(360, 598, 560, 110);
    }
    void layer()
    {
        QFETCH(bool, dark);
        QFETCH(bool, popped);
        QFETCH(QRectF, where);
        ShThemeState::set(dark, 0);
        // Stored before the controller and the view exist, so the box is laid out in this position
        // from the start: 1 is popped out, 0 is docked.
        SettingsStore::shared().set(QStringLiteral("accessibility.captionPosition"), QJsonValue(popped ? 1 : 0));
        SealedBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        captions.setOn(true);
        // Three Latin lines of one speaker make one block; an Arabic line starts another.
        bridge.say(QStringLiteral("Bea"), QStringLiteral("Today we add fractions."));
        bridge.say(QStringLiteral("Bea"), QStringLiteral("Look at the board."));
        bridge.say(QStringLiteral("Bea"), QStringLiteral("Any questions?"));
        bridge.say(QStringLiteral("Bea"), QStringLiteral("هل هناك أسئلة؟"));
        QCOMPARE(captions.blocks()->rowCount(), 2);
        // The lines of a block are joined by one space, in the order they were said.
        QCOMPARE(captions.blocks()->data(captions.blocks()->index(0), CcBlockModel::TextRole).toString(),
                 QStringLiteral("Today we add fractions. Look at the board. Any questions?"));
        QVERIFY(captions.blocks()->data(captions.blocks()->index(1), CcBlockModel::RightToLeftRole).toBool());

        QQuickView view;
        loadLayer(view, captions);
        // On a load error the collected QML warnings become the failure message, since the status
        // alone does not say what went wrong.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QmlWarnings::collected().join(u'\n')));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *box = findItem(view.rootObject(), QStringLiteral("captionBox"));
        QVERIFY(box && box->isVisible());
        QCOMPARE(countNamed(box, QStringLiteral("ccBlock")), 2);
        QCOMPARE(box->x(), where.x());
        QCOMPARE(box->width(), where.width());
        if (popped) {
            QCOMPARE(box->y(), where.y());
            QCOMPARE(box->height(), where.height());
        } else {
            // The height of the docked box is left open, so its bottom edge is checked: 720 - 16 =
            // 704.
            QCOMPARE(box->y() + box->height(), 720.0 - 16);
        }
        // The controller works out the width too, and it has to agree with what the QML gives the
        // box.
        QCOMPARE(captions.boxWidth(), where.width());
        // The resize grip exists in both positions and is only hidden when docked, so findItem()
        // has to return it even while it is invisible.
        QCOMPARE(findItem(box, QStringLiteral("ccGrip"))->isVisible(), popped);
        QCOMPARE(findItem(box, QStringLiteral("ccTitle"))->property("text").toString(),
                 QStringLiteral("Live captions"));
        QTest::qWait(50);
        QVERIFY(QmlWarnings::grabIfAsked(
            &view, QStringLiteral("captions-box-%1-%2").arg(popped ? "popped" : "docked", dark ? "dark" : "light")));

        // The full menu and the read-language menu open from the box's controls.
        QQuickItem *options = findItem(box, QStringLiteral("ccOptions"));
        // The point is inside the button, mapped to scene coordinates, which for a view are the
        // window coordinates that mouseClick() expects.
        QTest::mouseClick(&view, Qt::LeftButton, {}, options->mapToScene({13, 13}).toPoint());
        // A menu is a popup, not a visual item, so findItem() cannot reach it and it is looked up
        // among the root's QObject children.
        QObject *full = view.rootObject()->findChild<QObject *>(QStringLiteral("ccFullMenu"));
        QVERIFY(full);
        // `opened` turns true only once the opening transition has ended, hence the retry.
        QTRY_VERIFY(full->property("opened").toBool());
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("captions-menu-%1").arg(dark ? "dark" : "light")));
        QMetaObject::invokeMethod(full, "close");
        // `visible` stays true until the closing transition has ended. Without this wait the next
        // click could land while the menu is still up.
        QTRY_VERIFY(!full->property("visible").toBool());
        QQuickItem *read = findItem(box, QStringLiteral("ccRead"));
        QTest::mouseClick(&view, Qt::LeftButton, {}, read->mapToScene({20, 13}).toPoint());
        QObject *readMenu = view.rootObject()->findChild<QObject *>(QStringLiteral("ccReadMenu"));
        QTRY_VERIFY(readMenu->property("opened").toBool());
        QMetaObject::invokeMethod(readMenu, "close");
        QTRY_VERIFY(!readMenu->property("visible").toBool());

        // A drag of the popped-out box moves it and stores where it ended; docked it stays.
        const QPointF from = box->mapToScene({box->width() / 2, box->height() - 8});
        QTest::mousePress(&view, Qt::LeftButton, {}, from.toPoint());
        // Ten moves of 10 pixels each instead of one jump, so the drag is recognised and then
        // followed. The pointer ends 100 left of and 100 above the press.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(&view, (from - QPointF(10 * i, 10 * i)).toPoint());
        QTest::mouseRelease(&view, Qt::LeftButton, {}, (from - QPointF(100, 100)).toPoint());
        const QJsonValue x = SettingsStore::shared().value(QStringLiteral("accessibility.captionPopX"));
        if (popped) {
            // What is stored is the box's top left corner after the full distance: 360 - 100 = 260
            // across and 598 - 100 = 498 down.
            QCOMPARE(x.toDouble(), 260.0);
            QCOMPARE(SettingsStore::shared().value(QStringLiteral("accessibility.captionPopY")).toDouble(), 498.0);
            // The item may follow the stored value a little later, so its position is retried.
            QTRY_COMPARE(box->x(), 260.0);
        } else {
            QVERIFY(x.isUndefined());
        }

        // "Hide captions" turns them off and the box goes.
        QQuickItem *hide = findItem(box, QStringLiteral("ccHide"));
        // Mapped only now, because the popped-out box has moved since the earlier clicks.
        QTest::mouseClick(&view, Qt::LeftButton, {}, hide->mapToScene({13, 13}).toPoint());
        QVERIFY(!captions.isOn());
        QTRY_VERIFY(!box->isVisible());
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // Screenshot mode's sample: the box with its two sample lines, outside any meeting, and it
    // keeps them through the share and settings notices that redraw a live box.
    void shotSample_data()
    {
        lightAndDarkRows();
    }
    void shotSample()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        // With no bridge, no room and captions not turned on, showSample() alone has to bring up
        // the box.
        CaptionsController captions(nullptr, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.showSample();
        QQuickView view;
        loadLayer(view, captions);
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QmlWarnings::collected().join(u'\n')));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Sharing on and off again, then a new text size, sends the notices that must not wipe the
        // sample. processEvents() delivers queued ones before the box is checked.
        ScShareState::shared().setSharing(true);
        ScShareState::shared().setSharing(false);
        SettingsStore::shared().set(QStringLiteral("accessibility.captionSize"), QJsonValue(16));
        QCoreApplication::processEvents();
        QQuickItem *box = findItem(view.rootObject(), QStringLiteral("captionBox"));
        QVERIFY(box && box->isVisible());
        QCOMPARE(countNamed(box, QStringLiteral("ccBlock")), 2);
        QCOMPARE(findItem(box, QStringLiteral("ccTitle"))->property("text").toString(),
                 QStringLiteral("Live captions"));
        QVERIFY(captions.blocks()->data(captions.blocks()->index(1), CcBlockModel::RightToLeftRole).toBool());
        // Removed before the picture is taken, so that it shows the default text size.
        SettingsStore::shared().remove(QStringLiteral("accessibility.captionSize"));
        QTest::qWait(50);
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("captions-shot-%1").arg(dark ? "dark" : "light")));
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // While sharing, the lines show in their own window, the newest two, kept out of the capture.
    void shareWindow_data() { shotSample_data(); }
    void shareWindow()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        SealedBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        captions.setOn(true);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The root of this file is itself a window, so it is created through a component instead
        // of being placed in a QQuickView.
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Captions/qml/CcShareWindow.qml")));
        // The test owns the window. Being declared last, it is destroyed before the component, the
        // engine and the controller it points to.
        std::unique_ptr<QObject> made(component.createWithInitialProperties({{"ctl", QVariant::fromValue(&captions)}}));
        auto *window = qobject_cast<QQuickWindow *>(made.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        // Captions are on, but without sharing the window stays hidden. It takes both sharing and
        // at least one line to show it.
        QVERIFY(!window->isVisible());
        ScShareState::shared().setSharing(true);
        QVERIFY(!window->isVisible()); // nothing to show yet
        for (const char *line : {"First line.", "Second line.", "The newest line."})
            bridge.say(QStringLiteral("Bea"), QString::fromLatin1(line));
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(window->winId())));
        QStringList shown;
        textsNamed(window->contentItem(), QStringLiteral("ccShareLine"), shown);
        // Of the three lines the oldest is left out, and the remaining two keep their order with
        // the newest last.
        QCOMPARE(shown, (QStringList{QStringLiteral("Second line."), QStringLiteral("The newest line.")}));
        QTest::qWait(50);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("captions-share-%1").arg(dark ? "dark" : "light")));
        ScShareState::shared().setSharing(false);
        QTRY_VERIFY(!window->isVisible());
        // Once sharing ends, the lines go back to the box in the meeting window.
        QVERIFY(captions.boxVisible());
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // The read and spoken language menus tick the language chosen and only it: a click on the
    // ticked language keeps the tick, a click on another moves it.
    void aLanguageMenuTicksTheChoice_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("menu");
        QTest::newRow("spoken") << QStringLiteral("ccSpeak") << QStringLiteral("ccSpeakMenu");
        QTest::newRow("read") << QStringLiteral("ccRead") << QStringLiteral("ccReadMenu");
    }
    void aLanguageMenuTicksTheChoice()
    {
        QFETCH(QString, opener);
        QFETCH(QString, menu);
        // clearPlacement() does not cover this key, so it is cleared here to begin with no spoken
        // language chosen.
        SettingsStore::shared().set(QStringLiteral("accessibility.captionSpeakLanguage"), std::nullopt);
        SealedBridge bridge;
        CaptionsController captions(&bridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
        captions.setInRoom(true);
        captions.setOn(true);
        QQuickView view;
        loadLayer(view, captions);
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QmlWarnings::collected().join(u'\n')));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *button = findItem(view.rootObject(), opener);
        QObject *list = view.rootObject()->findChild<QObject *>(menu);
        QVERIFY(button && list);
        // Clicks the control and reports whether the menu opened in time. The menu has to be
        // closed when this is called.
        auto open = [&] {
            QTest::mouseClick(&view, Qt::LeftButton, {}, button->mapToScene({13, 13}).toPoint());
            return QTest::qWaitFor([&] { return list->property("opened").toBool(); });
        };
        // The menu's itemAt() gives null past the last entry, which is what ends the loop in
        // ticked().
        auto item = [&](int i) {
            QQuickItem *out = nullptr;
            QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, out), Q_ARG(int, i));
            return out;
        };
        // The entries that show a tick, as a screen reader reads them checked.
        auto ticked = [&] {
            QStringList out;
            for (int i = 0; QQuickItem *entry = item(i); ++i) {
                if (entry->property("checked").toBool())
                    out << entry->property("text").toString();
            }
            return out;
        };
        // Clicks the middle of an entry and waits until the menu has gone, so the next open()
        // clicks the control and not a menu that is still closing. The menu must be open for the
        // entry to be hit.
        auto choose = [&](int i) {
            QQuickItem *entry = item(i);
            QTest::mouseClick(&view, Qt::LeftButton, {}, entry->mapToScene({entry->width() / 2, entry->height() / 2}).toPoint());
            return QTest::qWaitFor([&] { return !list->property("visible").toBool(); });
        };
        // The first entry is the menu's note; the languages follow it.
        QVERIFY(open());
        const QString first = item(1)->property("text").toString();
        // With nothing chosen yet, the first language is the one ticked.
        QCOMPARE(ticked(), QStringList{first});
        // A checkable entry toggles when clicked, so choosing the ticked language again could
        // clear its tick. The next open() shows that it is kept.
        QVERIFY(choose(1));
        QVERIFY(open());
        QCOMPARE(ticked(), QStringList{first});
        if (menu == QLatin1String("ccReadMenu"))
            return; // reading in another language needs the host's translation
        const QString second = item(2)->property("text").toString();
        QVERIFY(choose(2));
        QVERIFY(open());
        QCOMPARE(ticked(), QStringList{second});
        QVERIFY(choose(1));
        QVERIFY(open());
        QCOMPARE(ticked(), QStringList{first});
        QMetaObject::invokeMethod(list, "close");
        // The choices above were stored, so the key is cleared again for the tests that follow.
        SettingsStore::shared().set(QStringLiteral("accessibility.captionSpeakLanguage"), std::nullopt);
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // The look's rules the views lean on.
    void scripts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("script");
        // Text without a letter of any script, whether empty or just digits and signs, counts as
        // Latin.
        QTest::newRow("empty") << "" << int(CcScript::Latin);
        QTest::newRow("digits") << "12, 34!" << int(CcScript::Latin);
        // Three Latin letters against three Arabic ones, so equal counts are decided for Arabic.
        QTest::newRow("tie goes to Arabic") << "abc" + QString::fromUtf8("هلا") << int(CcScript::Arabic);
        // The counts are again three to three, but the first letter belongs to Urdu and not to
        // Arabic. That one letter is enough to make the text Urdu, though the other two are shared
        // by both.
        QTest::newRow("an Urdu letter") << "abc" + QString::fromUtf8("ہلا") << int(CcScript::Urdu);
        QTest::newRow("Hebrew") << QString::fromUtf8("שלום") << int(CcScript::Hebrew);
        QTest::newRow("Devanagari") << QString::fromUtf8("नमस्ते") << int(CcScript::Devanagari);
    }
    void scripts()
    {
        QFETCH(QString, text);
        QFETCH(int, script);
        QCOMPARE(int(CcStyle::scriptOf(text)), script);
    }

    void placement_data()
    {
        // Each row gives a start rectangle, the whole distance dragged, whether it is a resize or
        // a move, and the rectangle expected in an area of 1280 by 720.
        QTest::addColumn<QRectF>("from");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<QRectF>("to");
        // Moved to x = 800, the box would end at 1360, so its width shrinks to 1280 - 800 = 480
        // and the left edge still follows the pointer.
        QTest::newRow("against the right edge narrows")
            << QRectF(700, 100, 560, 110) << QPointF(100, 0) << false << QRectF(800, 100, 480, 110);
        // At x = 1000 only 280 would be left, under the least width of 340, so the width stops at
        // 340 and the left edge at 1280 - 340 = 940.
        QTest::newRow("then stops at the least width")
            << QRectF(700, 100, 560, 110) << QPointF(300, 0) << false << QRectF(940, 100, 340, 110);
        // The corner would be at (-50, -80) and is held at (0, 0). On these sides the size is
        // kept.
        QTest::newRow("past the left and top edges")
            << QRectF(50, 20, 560, 110) << QPointF(-100, -100) << false << QRectF(0, 0, 560, 110);
        // 560 - 400 = 160 is raised to 340, and the corner stays where it was.
        QTest::newRow("resize below the least width")
            << QRectF(100, 100, 560, 110) << QPointF(-400, 0) << true << QRectF(100, 100, 340, 110);
        // From x = 1000 there is room for only 280. The least width wins over the fixed corner, so
        // the box moves left to 940 and is 340 wide.
        QTest::newRow("resize past the right edge")
            << QRectF(1000, 100, 200, 110) << QPointF(500, 0) << true << QRectF(940, 100, 340, 110);
    }
    void placement()
    {
        QFETCH(QRectF, from);
        QFETCH(QPointF, by);
        QFETCH(bool, resize);
        QFETCH(QRectF, to);
        const CcPlace place(SettingsStore::shared());
        // The distance is measured from the rectangle at the start of the drag, not from the
        // previous step.
        QCOMPARE(place.dragged(from, by.x(), by.y(), resize, 1280, 720), to);
    }
};

// Supplies main() for the test class. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this source file, and its meta-object code has to be compiled along with
// it.
TANDRO_TEST_MAIN(TstCaptionsViews)
#include "tst_captions_views.moc"
