// Loads every control of the shell kit and the page kit with sample values offscreen, draws it,
// and fails on any warning; then drives the controls whose behaviour lives in their views.

#include "PgFocus.h"
#include "PgListKeys.h"
#include "ShAppIcon.h"
#include "ShDrawnText.h"
#include "ShPathShape.h"
#include "ShPathStroke.h"
#include "ShRoundFill.h"
#include "ShSceneArt.h"
#include "ShSymbol.h"
#include "KitWarnings.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QPainter>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

// QML refers to its modules by name at run time, so nothing else here would make the linker keep
// these static plugins. The macros must stand outside any namespace.
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_PagesPlugin)

namespace {

// create() puts these three lines before each sample, so a line number in a QML error is three
// higher than in the sample itself.
const char *kImports = "import QtQuick\nimport Tandro.ShellKit\nimport Tandro.Pages\n";

} // namespace

// Nearly all tests share one engine and one window. create() puts a sample in the window, a grab
// draws it, and cleanup() removes what is left after the row. Trouble is collected in the
// warnings() list, which init() empties before a row and the tests read at their end.
// disabledEntryTip() differs: its root is a window of its own, with its own engine.
class TestQml : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    // Members are destroyed before the QObject base deletes its children, so the window and its
    // items go before the engine they run on.
    std::unique_ptr<QQuickWindow> m_window;

    // Builds a sample from a snippet and puts it in the shared window. On failure it returns null
    // and leaves the reason in warnings(), which is why callers print that list when the item is
    // missing. The item has no QObject owner: cleanup() or the test deletes it.
    QQuickItem *create(const QString &body)
    {
        QQmlComponent component(m_engine);
        // The URL is a base for resolving names and a label in error messages; the source itself
        // comes from the byte array.
        component.setData(QByteArray(kImports) + body.toUtf8(), QUrl(QStringLiteral("qrc:/sample.qml")));
        if (component.isError()) {
            warnings().append(component.errorString());
            return nullptr;
        }
        QObject *object = component.create();
        auto *item = qobject_cast<QQuickItem *>(object);
        // This catches both a creation that failed, where object is null and the delete does
        // nothing, and a root that is not an item.
        if (!item) {
            delete object;
            warnings().append(QStringLiteral("not an item: ") + component.errorString());
            return nullptr;
        }
        // Without a parent item the sample would belong to no scene, and would get neither drawing
        // nor input.
        item->setParentItem(m_window->contentItem());
        return item;
    }

    // Where the window draws `text` under `root`, topmost and then leftmost, for a click: the
    // centre of its letters, or nothing when no such text can be seen.
    std::optional<QPoint> drawnAt(const QQuickItem *root, const QString &text) const
    {
        std::optional<QRectF> best;
        for (const ShDrawnText &drawn : ShDrawnText::read(m_window.get(), root)) {
            // The match is on the whole text, so a search for "1" does not stop at "10".
            if (drawn.text != text)
                continue;
            const QRectF r = drawn.letters;
            // Tops within one pixel count as the same row, where the leftmost wins. With a best at
            // top 50, a text at 50.6 further left replaces it, but one at 52 does not.
            if (!best || r.top() < best->top() - 1 || (std::abs(r.top() - best->top()) <= 1 && r.left() < best->left()))
                best = r;
        }
        if (!best)
            return std::nullopt;
        return best->center().toPoint();
    }

    // Lists what can be seen under root, for the message when drawnAt() finds nothing.
    QStringList drawnTexts(const QQuickItem *root) const
    {
        QStringList texts;
        for (const ShDrawnText &drawn : ShDrawnText::read(m_window.get(), root))
            texts << drawn.text;
        return texts;
    }

    // The centre, in the window, of the visible item under root whose `property` is `value`.
    static std::optional<QPoint> centreOf(QQuickItem *root, const char *property, const QVariant &value)
    {
        // An item without this property gives an invalid QVariant, which does not equal the value.
        // isVisible() also counts the parents' visibility, so items under a hidden parent cannot
        // match.
        if (root->isVisible() && root->property(property) == value)
            return root->mapToScene(QPointF(root->width() / 2, root->height() / 2)).toPoint();
        // The search goes depth first and stops at the first match, so with several matches the
        // child order decides.
        for (QQuickItem *child : root->childItems()) {
            if (const auto found = centreOf(child, property, value))
                return found;
        }
        return std::nullopt;
    }

    // The first visible item in the tree whose QML type starts with the name.
    static QQuickItem *findType(QQuickItem *root, const char *type)
    {
        // The engine adds a suffix to the class name of a QML type, hence the prefix test. It also
        // takes longer names: "ShVeilButton" would match a ShVeilButtonStyle.
        if (QString::fromLatin1(root->metaObject()->className()).startsWith(QLatin1String(type)) && root->isVisible())
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findType(child, type))
                return found;
        }
        return nullptr;
    }

    // What a drawn item shows when its picture is painted at its full size and laid over the
    // window's background, as a painted item would show it.
    QImage pictureOf(QQuickItem *item) const
    {
        // A painted item rounds its picture's size, cutting an edge less than half into a pixel.
        QImage art(int(std::lround(item->width())), int(std::lround(item->height())),
                   QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and whatever the item leaves unpainted has to stay
        // transparent.
        art.fill(Qt::transparent);
        {
            // The inner block ends the painter before art is read below.
            QPainter painter(&art);
            // The bounds keep the fraction that the image size lost: a width of 18.75 is painted
            // as 18.75 into an image 19 pixels wide.
            const QRectF bounds(0, 0, item->width(), item->height());
            // An item of none of these four types leaves the picture empty, so a new drawn type
            // needs a branch here before it can be compared.
            if (auto *fill = qobject_cast<ShRoundFill *>(item))
                fill->drawIn(&painter, bounds);
            else if (auto *symbol = qobject_cast<ShSymbol *>(item))
                symbol->drawIn(&painter, bounds);
            else if (auto *path = qobject_cast<ShPathShape *>(item))
                path->drawIn(&painter, bounds);
            else if (auto *stroke = qobject_cast<ShPathStroke *>(item))
                stroke->drawIn(&painter, bounds);
        }
        // Both sides of a comparison use RGB32, so the picture is flattened onto the window colour
        // just as the grabbed frame is.
        QImage shown(art.size(), QImage::Format_RGB32);
        shown.fill(m_window->color());
        // The temporary painter ends with this statement, so the image is finished when it is
        // returned.
        QPainter(&shown).drawImage(0, 0, art);
        return shown;
    }

    // Cuts an item's place out of a freshly drawn frame. The position is rounded to a whole pixel,
    // so an item at 0.625 is cut from 1. Window units are used as image pixels, which holds at a
    // device pixel ratio of 1.
    QImage shotOf(QQuickItem *item, const QSize &size) const
    {
        // The grab draws a frame on the spot, and so brings property changes made just before it
        // into the scene.
        return m_window->grabWindow()
            .convertToFormat(QImage::Format_RGB32)
            .copy(QRect(item->mapToScene(QPointF(0, 0)).toPoint(), size));
    }

    // Pixels whose channels differ by more than the tolerance.
    static int differing(const QImage &a, const QImage &b, int tolerance)
    {
        // Sizes that differ give -1, which fails both a check for 0 and a check for more than 0.
        if (a.size() != b.size())
            return -1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                // One channel is enough to count the pixel. With a tolerance of 1, 100 against 101
                // passes and 100 against 102 counts. Alpha is not compared.
                if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                    std::abs(qBlue(p) - qBlue(q)) > tolerance)
                    ++count;
            }
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        keepWarnings();
        m_engine = new QQmlEngine(this);
        // The kit's modules are compiled in as resources, so the engine has to be told to look for
        // them there.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // A frame comes only when a test asks for one (a grab): a click then meets the scene as it
        // stands between frames, as it does on a fast machine, and not one a slow machine happened to lay out.
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "3600000");
        // The window is made after the variable above is set, so the long idle time holds from its
        // first request for an update.
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(480, 400);
        m_window->show();
        // The tests send clicks and grab frames, which need a window that is really up.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Runs before each data row as well as each plain test, so a warning from one row cannot fail
    // the next.
    void init() { warnings().clear(); }

    void cleanup()
    {
        // childItems() returns a copy of the list, so deleting items while walking it is sound. A
        // test that deletes its own root has already taken it out of this list.
        for (QQuickItem *item : m_window->contentItem()->childItems())
            delete item;
    }

    void loadsWithoutWarnings_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::newRow("ShIcon") << "ShIcon { code: 0xE713; size: 16 }";
        // Code 0 covers an icon that has no glyph to show; it must still load and draw quietly.
        QTest::newRow("ShIcon unknown code") << "ShIcon { code: 0; size: 12; color: TdxTheme.primaryInk }";
        QTest::newRow("ShSymbol") << "ShSymbol { name: 'calendar.badge.clock'; size: 20; bold: true }";
        // The item is twice as wide as its canvas, so this row also draws a stretched path, with
        // an arc in it.
        QTest::newRow("ShPathShape") << "ShPathShape { width: 48; height: 24; canvas: Qt.size(24, 24); "
                                        "data: 'M2 2L22 2A10 10 0 0 1 2 22z'; color: TdxTheme.brand; evenOdd: true }";
        QTest::newRow("ShPathStroke") << "ShPathStroke { width: 24; height: 24; data: 'M4,12 H20 M12,4 V20'; "
                                         "color: TdxTheme.brand; lineWidth: 2; lineScales: true; square: true }";
        QTest::newRow("ShRoundFill gradient")
            << "ShRoundFill { width: 80; height: 30; radius: 8; "
               "gradient: TdxTheme.TileGradSchedule; edge: TdxTheme.brand; edgeWidth: 1 }";
        QTest::newRow("ShLogoView") << "ShLogoView { size: 64 }";
        // pressedVeil is null here: properties that may be left unset must take null without a
        // type warning.
        QTest::newRow("ShVeilButtonStyle")
            << "ShVeilButtonStyle { radius: 6; veil: TdxTheme.argb(0xFF000000); pressedVeil: null; hover: 0.07; "
               "press: 0.14; disabledOpacity: 0.4; contentItem: Text { text: 'Veiled' } }";
        QTest::newRow("ShVeilButton")
            << "ShVeilButton { radius: 6; veil: TdxTheme.argb(0xFF000000); pressedVeil: null; hover: 0.07; "
               "press: 0.14; disabledOpacity: 0.4; contentItem: Text { text: 'Veiled' } }";
        QTest::newRow("ShHeaderIconButton chrome")
            << "ShHeaderIconButton { width: TdxTheme.headerIcon; height: TdxTheme.headerIcon; "
               "radius: TdxTheme.headerIconRadius; glyph: 0xE713; glyphSize: 14; color: TdxTheme.chromeInkLight; "
               "chrome: true; tip: 'Settings' }";
        QTest::newRow("ShHeaderIconButton plain disabled")
            << "ShHeaderIconButton { width: 28; height: 28; radius: 6; glyph: 0xE711; glyphSize: 12; "
               "color: TdxTheme.mutedInk; chrome: false; tip: ''; enabled: false }";
        QTest::newRow("ShPrimaryLabel") << "ShPrimaryLabel { text: 'Join'; fontSize: 14; weight: Font.DemiBold; "
                                           "radius: TdxTheme.primaryRadius; padH: 18; padV: 9; fixedWidth: 120; "
                                           "fixedHeight: null }";
        QTest::newRow("ShOutlineLabel")
            << "ShOutlineLabel { text: 'Cancel'; fontSize: 14; weight: Font.Medium; radius: TdxTheme.outlineRadius; "
               "padH: 18; padV: 9; fixedWidth: null; fixedHeight: null; fill: TdxTheme.mode(0xFFFFFE); "
               "ink: TdxTheme.primaryInk; edge: TdxTheme.mode(0xDFE3E8); edgeWidth: 1 }";
        QTest::newRow("ShInfoBar closable") << "ShInfoBar { width: 360; message: 'Your recording is being processed.'; "
                                               "severity: ShSeverity.Informational; closable: true }";
        // The message is far too long for one line at a width of 240, which brings the multi-line
        // layout under test.
        QTest::newRow("ShInfoBar long") << "ShInfoBar { width: 240; severity: ShSeverity.Error; closable: false; "
                                           "message: 'The meeting could not be started because the server did not "
                                           "answer in time. Try again in a moment.' }";
        QTest::newRow("ShWarnCard") << "ShWarnCard { width: 300; text: 'Recording is off for this meeting.'; "
                                       "ink: TdxTheme.primaryInk }";
        QTest::newRow("ShCheckBox") << "ShCheckBox { label: 'Keep me signed in'; isOn: true; fontSize: 13; "
                                       "minHeight: 28 }";
        // This row and the next set opposite members of dot, trailingGlyph and trailingText, so
        // both the null and the filled form of each are loaded.
        QTest::newRow("ShMenuRow trailing glyph") << "ShMenuRow { width: 240; text: 'Help centre'; dot: null; "
                                                     "trailingGlyph: 0xE8A7; trailingText: null }";
        QTest::newRow("ShMenuRow dot and text") << "ShMenuRow { width: 240; text: 'Available'; "
                                                   "dot: TdxTheme.rgb(0x2E9A57); trailingGlyph: null; "
                                                   "trailingText: 'Ctrl+1'; enabled: false }";
        QTest::newRow("PgIcon") << "PgIcon { glyph: 0xE74D; size: 13; color: TdxRoles.pageInk }";
        QTest::newRow("PgText") << "PgText { text: 'Tasks'; size: 14; color: TdxRoles.pageInk; weight: 600 }";
        QTest::newRow("PgSwitch") << "PgSwitch { isOn: false }";
        QTest::newRow("PgFlatStyle") << "PgFlatStyle { radius: 4; fill: PgLook.clear(); "
                                        "contentItem: PgText { text: 'Flat'; size: 13; color: TdxRoles.pageInk; weight: 400 } }";
        QTest::newRow("PgPrimaryStyle") << "PgPrimaryStyle { text: 'Save' }";
        QTest::newRow("PgAvatar") << "PgAvatar { name: 'Maya Lindqvist'; size: 36 }";
        QTest::newRow("PgAvatar empty name") << "PgAvatar { name: ''; size: 24 }";
        // The entries mix a plain title, a separator without a title, a checked entry, and one
        // that is both dangerous and tinted. A key missing from an entry must not cause a warning.
        QTest::newRow("PgMenuList")
            << "PgMenuList { width: 220; icons: true; entries: [{ id: 1, title: 'Rename' }, "
               "{ id: 2, separator: true }, { id: 3, title: 'Sort by date', checked: true }, "
               "{ id: 4, title: 'Delete forever', danger: true, tint: TdxTheme.rgb(0x2E9A57) }] }";
        QTest::newRow("PgMenuList no icons") << "PgMenuList { width: 180; icons: false; entries: [{ id: 1, "
                                                "title: 'Anything' }] }";
        // calM counts months from 1 and a JavaScript Date from 0, so calM: 2 and new Date(2026, 1,
        // 10) both mean February.
        QTest::newRow("PgMiniMonth") << "PgMiniMonth { calY: 2026; calM: 2; selY: 2026; selM: 2; selD: 14; "
                                        "minDate: new Date(2026, 1, 10) }";
        QTest::newRow("PgFocusRing") << "PgFocusRing { width: 100; height: 30; radius: 6; on: true }";
        // The catcher sits in a sized Item because the test checks the size of the root.
        QTest::newRow("PgKeyCatcher") << "Item { width: 10; height: 10; PgKeyCatcher { slot: 'sample.list' } }";
        // No catcher is in the scene for this slot, so the row has to cope with keys nobody has
        // focused. `space: list` names the root Item by its id.
        QTest::newRow("PgKeyRow") << "Item { id: list; width: 200; height: 100; Item { y: 20; width: 80; "
                                     "height: 30; PgKeyRow { keys: PgFocus.keys('sample.list'); rowId: 'a'; "
                                     "ringRadius: 6; space: list } } }";
    }

    void loadsWithoutWarnings()
    {
        QFETCH(QString, qml);
        QQuickItem *item = create(qml);
        QVERIFY2(item, qPrintable(warnings().join(QLatin1Char('\n'))));
        // Some warnings appear while drawing and not while loading, so the last check has to come
        // after this grab.
        const QImage shot = m_window->grabWindow(); // paints every item once
        QVERIFY(!shot.isNull());
        // Some samples set a width and others rely on the implicit one, so either will do.
        QVERIFY2(item->implicitWidth() > 0 || item->width() > 0, "the control has no size");
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // One stroked-art item serves icons drawn in design units (centred square, line growing
    // with the icon) and line art in points stretched over its item.
    void pathStrokePlacesTheLine_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("square");
        QTest::addColumn<bool>("lineScales");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("thickness");
        // The line runs over the full 24 units of its box, so it is stretched from pixel 0 to 47.
        // Its width is in points and stays 2.
        QTest::newRow("stretched, points") << QSizeF(48, 24) << false << false << 0 << 47 << 2;
        // Twice the size doubles the length but leaves the thickness at 2.
        QTest::newRow("stretched, points, larger") << QSizeF(96, 48) << false << false << 0 << 95 << 2;
        // The largest centred square in 48 by 24 is 24 wide. It starts at (48-24)/2 = 12 and ends
        // at pixel 12+24-1 = 35.
        QTest::newRow("square, scaled line") << QSizeF(48, 24) << true << true << 12 << 35 << 2;
        // The square is now 48 wide, from 24 to 24+48-1 = 71, and the line grows with it: 2 *
        // 48/24 = 4.
        QTest::newRow("square, scaled line, larger") << QSizeF(96, 48) << true << true << 24 << 71 << 4;
    }

    void pathStrokePlacesTheLine()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, square);
        QFETCH(bool, lineScales);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, thickness);
        // This item is in no window: paint() is called directly, so the result depends on the
        // item's own drawing and not on the scene graph.
        ShPathStroke art;
        art.setSize(size);
        art.setData(QStringLiteral("M0,12 H24"));
        art.setColor(Qt::black);
        art.setLineWidth(2);
        // A flat cap ends the line exactly at its end points. A square or round cap would add half
        // the line width at both ends where there is room, and move the expected left and right.
        art.setCapStyle(Qt::FlatCap);
        art.setSquare(square);
        art.setLineScales(lineScales);
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            art.paint(&painter);
        }
        const int midY = image.height() / 2;
        const int midX = image.width() / 2;
        // A pixel counts as inked when it is more than half opaque, so faint antialiased edges do
        // not widen the line.
        auto inked = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            // The line is centred on the border between two pixel rows: at a height of 24 and a
            // thickness of 2 it covers rows 11 and 12. Both rows are looked at.
            if (inked(x, midY) || inked(x, midY - 1)) {
                // -1 means no ink yet. If the line is missing, first and last stay -1 and the
                // comparisons fail.
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        // The inked pixels of the middle column give the thickness, well away from the ends of the
        // line.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += inked(midX, y) ? 1 : 0;
        QCOMPARE(first, left);
        QCOMPARE(last, right);
        QCOMPARE(rows, thickness);
    }

    // The kit's drawn items show through the scene graph what their picture shows painted at
    // full size: in place, with stretched fills matching, and again after a resize.
    void drawnItemsShowTheirPicture_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::newRow("symbol") << "ShSymbol { x: 7; y: 5; name: 'calendar.badge.clock'; size: 20; bold: true; "
                                   "color: '#336699' }";
        QTest::newRow("symbol in a larger box")
            << "ShSymbol { x: 3; y: 9; width: 40; height: 30; name: 'checkmark'; size: 13 }";
        QTest::newRow("path") << "ShPathShape { x: 11; y: 3; width: 48; height: 24; canvas: Qt.size(24, 24); "
                                 "data: 'M2 2L22 2A10 10 0 0 1 2 22z'; color: '#aa2233'; evenOdd: true }";
        QTest::newRow("stroke") << "ShPathStroke { x: 5; y: 7; width: 40; height: 30; data: 'M4,12 H20 M12,4 V20'; "
                                   "color: '#205080'; lineWidth: 2; lineScales: true; square: true }";
        QTest::newRow("fill") << "ShRoundFill { x: 4; y: 6; width: 80; height: 30; radius: 8; color: '#4060c0' }";
        QTest::newRow("fill with a thin edge")
            << "ShRoundFill { x: 9; y: 2; width: 120; height: 44; radius: 10.5; color: '#f0f0f0'; "
               "edge: '#80202020'; edgeWidth: 1.5 }";
        QTest::newRow("edge only") << "ShRoundFill { x: 5; y: 5; width: 64; height: 64; radius: 12; "
                                      "edge: '#2050a0'; edgeWidth: 2 }";
        // The radius is far more than half the height, so it has to be limited to what fits.
        QTest::newRow("pill") << "ShRoundFill { x: 2; y: 8; width: 100; height: 24; radius: 999; color: '#30a060' }";
        QTest::newRow("smaller than its corners")
            << "ShRoundFill { x: 6; y: 6; width: 10; height: 12; radius: 4; color: '#c03030' }";
        // The place rounds from 0.625 to pixel 1 and the size from 18.75 to 19, so both position
        // and size need rounding in the scene.
        QTest::newRow("fractional place and size")
            << "ShRoundFill { x: 0.625; y: 0.625; width: 18.75; height: 18.75; radius: 4.53; color: '#141543' }";
        QTest::newRow("fractional, stretched")
            << "ShRoundFill { x: 2.5; y: 1.25; width: 60.4; height: 33.7; radius: 6.2; color: '#141543'; "
               "edge: '#ff8000'; edgeWidth: 1 }";
        // The offsets add up before rounding: 0.3 + 1.8125 = 2.1125 and 0.5 + 1.8125 = 2.3125,
        // both at pixel 2. An item that rounded its own offset by itself could land elsewhere.
        QTest::newRow("fractional, inside a fractional parent")
            << "Item { x: 0.3; y: 0.5; ShRoundFill { x: 1.8125; y: 1.8125; width: 54.375; height: 54.375; "
               "radius: 13.14; color: '#141543' } }";
        QTest::newRow("square corners") << "ShRoundFill { x: 1; y: 1; width: 50; height: 20; color: '#203040'; "
                                           "edge: '#ffcc00'; edgeWidth: 1 }";
        // This fill is larger than the 480 by 400 window, so it depends on the test enlarging the
        // window first.
        QTest::newRow("large gradient") << "ShRoundFill { x: 2; y: 3; width: 560; height: 500; radius: 10; "
                                           "gradient: TdxTheme.SignedOutBg }";
        QTest::newRow("gradient") << "ShRoundFill { x: 3; y: 4; width: 80; height: 30; radius: 8; "
                                     "gradient: TdxTheme.TileGradSchedule; edge: TdxTheme.brand; edgeWidth: 1 }";
    }

    void drawnItemsShowTheirPicture()
    {
        QFETCH(QString, qml);
        QQuickItem *item = create(qml);
        QVERIFY2(item, qPrintable(warnings().join(QLatin1Char('\n'))));
        // In the row with a parent the drawn item is the child; the plain Item around it draws
        // nothing.
        if (!item->childItems().isEmpty())
            item = item->childItems().constFirst();
        const QSize windowSize = m_window->size();
        // Pixels cut from beyond the window's edge would not match, so the window has to hold the
        // item at its largest. The large gradient needs 2 + 560 + 37.375 = 599.375 across and gets
        // 560 + 48 = 608. expandedTo() leaves the window alone where it is already big enough.
        m_window->resize(windowSize.expandedTo((item->size() + QSizeF(48, 32)).toSize()));
        // A failed check returns from the test at once; the guard restores the window size for
        // later tests even then.
        const auto restore = qScopeGuard([&] { m_window->resize(windowSize); });
        // The steps add up: a fill of 80 by 30 becomes 117 by 49, then 117.375 by 49.25. The last
        // step keeps the same pixel size, so it checks that a change of less than a pixel is drawn
        // too.
        for (const QSizeF grow : {QSizeF(0, 0), QSizeF(37, 19), QSizeF(0.375, 0.25)}) {
            item->setSize(item->size() + grow);
            // The expected picture is made anew after each change of size, since it depends on the
            // item's present bounds.
            const QImage expected = pictureOf(item);
            const QImage shown = shotOf(item, expected.size());
            QImage background(expected.size(), QImage::Format_RGB32);
            background.fill(m_window->color());
            // Without this, an item that draws nothing would match its empty picture and pass.
            QVERIFY(differing(expected, background, 0) > 0); // the sample draws something
            // A tolerance of 0 asks for equal pixels, antialiased corners included.
            QCOMPARE(differing(shown, expected, 0), 0);
        }
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // The views' logo is the app's icon, pixel for pixel, at the sizes the windows show it.
    void logoViewDrawsTheAppIcon_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("title bar") << 20;
        QTest::newRow("landing card") << 58;
        QTest::newRow("icon size") << 64;
    }

    void logoViewDrawsTheAppIcon()
    {
        QFETCH(int, size);
        QQuickItem *item = create(QStringLiteral("ShLogoView { x: 5; y: 3; size: %1 }").arg(size));
        QVERIFY2(item, qPrintable(warnings().join(QLatin1Char('\n'))));
        // The expected image is the icon laid over the window colour, because the view is seen on
        // that background as well.
        QImage expected(size, size, QImage::Format_RGB32);
        expected.fill(m_window->color());
        QPainter(&expected).drawImage(0, 0, ShAppIcon::draw(size));
        // Each try grabs a new frame, so a logo that is not ready in the first one still passes if
        // it arrives in time.
        QTRY_COMPARE(differing(shotOf(item, expected.size()), expected, 0), 0);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // Identical symbols share one picture; one that changes colour gets its own, and the
    // pictures go with their items.
    void identicalSymbolsShareAPicture()
    {
        QQuickItem *first = create(QStringLiteral("ShSymbol { x: 0; name: 'checkmark'; size: 20; color: '#000000' }"));
        QQuickItem *second =
            create(QStringLiteral("ShSymbol { x: 40; name: 'checkmark'; size: 20; color: '#000000' }"));
        // Both items are used without a further check below, so the test must end here if either
        // is missing.
        QVERIFY(first && second);
        // Pictures are made while a frame is drawn, so the count means something only after a
        // grab.
        m_window->grabWindow();
        QCOMPARE(ShSceneArt::sharedCount(m_window.get()), 1);

        // Only the second item changes. The first must keep the old picture and must not turn red
        // with it.
        second->setProperty("color", QColor(0xFF, 0, 0));
        // The symbols start 40 apart, so two boxes of 24 do not overlap. The box must also equal
        // the item's rounded size, or differing() returns -1.
        const QSize box(24, 24);
        const QImage firstShown = shotOf(first, box);
        const QImage secondShown = shotOf(second, box);
        // The two shots above have drawn the new colour by now: one black picture and one red make
        // two.
        QCOMPARE(ShSceneArt::sharedCount(m_window.get()), 2);
        QCOMPARE(differing(firstShown, pictureOf(first), 0), 0);
        QCOMPARE(differing(secondShown, pictureOf(second), 0), 0);
        // Shows that the colours really differ on screen, so the two matches above are not matches
        // of the same picture.
        QVERIFY(differing(firstShown, secondShown, 0) > 0);

        delete first;
        delete second;
        // The scene lets go of a deleted item's picture while drawing, so another frame is needed
        // before the count can fall to 0.
        m_window->grabWindow();
        QCOMPARE(ShSceneArt::sharedCount(m_window.get()), 0);
    }

    // A hidden or wholly transparent item makes no picture, and shows its own as soon as it is
    // shown: the first frame of a window holds many such (hover veils, focus rings). A symbol's
    // picture is shared, so the window's count of pictures tells whether one was made.
    void unseenItemsDrawWhenShown_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("unseen");
        QTest::addColumn<QVariant>("seen");
        // Each row fills %1 with the setting that hides the symbol. The last row leaves it empty
        // and hides the parent instead.
        const QString symbol =
            QStringLiteral("ShSymbol { x: 4; y: 4; size: 20; color: '#336699'; name: 'checkmark'; %1 }");
        QTest::newRow("hidden") << symbol.arg(QStringLiteral("visible: false")) << QByteArray("visible")
                                << QVariant(false) << QVariant(true);
        QTest::newRow("transparent") << symbol.arg(QStringLiteral("opacity: 0")) << QByteArray("opacity")
                                     << QVariant(0.0) << QVariant(1.0);
        // Stops at 0.4, since an item that is partly transparent has to make its picture just as a
        // fully opaque one does.
        QTest::newRow("fading in") << symbol.arg(QStringLiteral("opacity: 0")) << QByteArray("opacity")
                                   << QVariant(0.0) << QVariant(0.4);
        QTest::newRow("in a hidden parent") << QStringLiteral("Item { visible: false; ") + symbol.arg(QString()) + u'}'
                                            << QByteArray("visible") << QVariant(false) << QVariant(true);
    }

    void unseenItemsDrawWhenShown()
    {
        QFETCH(QString, qml);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, unseen);
        QFETCH(QVariant, seen);
        QQuickItem *item = create(qml);
        QVERIFY2(item, qPrintable(warnings().join(QLatin1Char('\n'))));
        // The property is set on the root, but what is drawn and updated is the symbol, which is
        // the child in the last row.
        QQuickItem *art = item->childItems().isEmpty() ? item : item->childItems().first();
        const QSize box(24, 24);
        QImage background(box, QImage::Format_RGB32);
        background.fill(m_window->color());
        QImage expected = background;
        {
            QPainter painter(&expected);
            // true converts to 1.0, so the rows on visibility expect the full picture, and the
            // fading row expects it at 0.4.
            painter.setOpacity(seen.toDouble());
            // pictureOf() already includes the background. Blending that over the same background
            // at 0.4 gives the same colours as fading the symbol alone. It calls the item's
            // drawing directly, so it works while the item is hidden.
            painter.drawImage(0, 0, pictureOf(art));
        }
        // The second round starts from an item that has been shown and hidden again, and so checks
        // that its picture was released.
        for (int round = 0; round < 2; ++round) {
            // This shot also draws the frame that the count on the next line depends on.
            QCOMPARE(differing(shotOf(art, box), background, 0), 0);
            QCOMPARE(ShSceneArt::sharedCount(m_window.get()), 0);
            QVERIFY(item->setProperty(property.constData(), seen));
            // A fade draws the picture at the item's opacity: allow the blend's rounding.
            QCOMPARE(differing(shotOf(art, box), expected, 1), 0);
            QCOMPARE(ShSceneArt::sharedCount(m_window.get()), 1);
            // Unseen again, it lets its picture go the next time it draws.
            QVERIFY(item->setProperty(property.constData(), unseen));
            // Asks for the item to be drawn again; the grab at the start of the next round then
            // does it.
            art->update();
        }
        delete item;
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // An item shown first with nothing to draw shows its picture once it has one, and again
    // after it had nothing once more (the picture's node joined the scene before its texture).
    void fromNothingToSomething_data()
    {
        // The sample in each row already has the `nothing` value, so the first round begins with
        // an item that has not drawn anything yet.
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("nothing");
        QTest::addColumn<QVariant>("something");
        QTest::newRow("path") << "ShPathShape { x: 3; y: 3; width: 24; height: 24; canvas: Qt.size(24, 24); "
                                 "color: '#aa2233'; data: '' }"
                              << QByteArray("data") << QVariant(QString()) << QVariant(QStringLiteral("M2 2L22 2L2 22z"));
        // An item can also have nothing to draw because it has no area: the colour is set from the
        // start and the width alone changes.
        QTest::newRow("fill") << "ShRoundFill { x: 4; y: 4; width: 0; height: 30; radius: 8; color: '#4060c0' }"
                              << QByteArray("width") << QVariant(0.0) << QVariant(80.0);
        QTest::newRow("symbol") << "ShSymbol { x: 4; y: 4; size: 20; color: '#336699'; name: '' }"
                                << QByteArray("name") << QVariant(QString()) << QVariant(QStringLiteral("checkmark"));
    }

    void fromNothingToSomething()
    {
        QFETCH(QString, qml);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, nothing);
        QFETCH(QVariant, something);
        QQuickItem *item = create(qml);
        QVERIFY2(item, qPrintable(warnings().join(QLatin1Char('\n'))));
        const QSize windowSize = m_window->size();
        m_window->resize(windowSize.expandedTo(QSize(160, 80)));
        const auto restore = qScopeGuard([&] { m_window->resize(windowSize); });
        // Taken once, as the item's top left corner stays where it is when its width or data
        // changes.
        const QRect place(item->mapToScene(QPointF(0, 0)).toPoint(), QSize(24, 24));
        // Grabs a frame and counts the pixels at the item's place that differ from the empty
        // window.
        const auto drawn = [&] {
            const QImage window = m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
            const QImage shown = window.copy(place);
            QImage blank(shown.size(), QImage::Format_RGB32);
            // The background colour is read from the bottom right corner of the same frame, which
            // none of these small items reaches.
            blank.fill(window.pixel(window.width() - 1, window.height() - 1));
            return differing(shown, blank, 0);
        };
        // The second round goes from nothing to something again, with an item that has already had
        // a picture and lost it.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(drawn(), 0);
            QVERIFY(item->setProperty(property.constData(), something));
            QVERIFY(drawn() > 0);
            QVERIFY(item->setProperty(property.constData(), nothing));
        }
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // A fill that takes a colour inside a list's delegate (a row being selected or hovered) is
    // drawn in its row, and nowhere else in the window.
    void fillInAListStaysInItsRow()
    {
        // With currentIndex at -1 no row is filled at first, so each fill gets its colour only
        // after its delegate exists.
        QQuickItem *item = create(QStringLiteral(
            "ListView { x: 100; y: 60; width: 200; height: 200; clip: true; model: 4; currentIndex: -1\n"
            "  delegate: Item { id: d; width: 200; height: 40\n"
            "    ShRoundFill { objectName: 'row' + index; x: 10; y: 5; width: 180; height: 30; radius: 8\n"
            "      color: d.ListView.isCurrentItem ? '#4060c0' : 'transparent' } } }"));
        QVERIFY2(item, qPrintable(warnings().join(QLatin1Char('\n'))));
        const QColor fill(0x40, 0x60, 0xc0);
        // Returns the number of fill-coloured pixels outside the given row, and whether the centre
        // of that row has the colour. Antialiased edge pixels have other colours and are not
        // counted.
        const auto outsideRow = [&](int row) {
            QImage shot = m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
            // The list's offset, 40 per row and the fill's own offset add up: row 2 gives x = 110
            // and y = 60 + 80 + 5 = 145.
            const QRect inRow(100 + 10, 60 + row * 40 + 5, 180, 30);
            int count = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (!inRow.contains(x, y) && QColor(shot.pixel(x, y)) == fill)
                        ++count;
            return std::pair{count, QColor(shot.pixel(inRow.center())) == fill};
        };
        // The order goes up as well as down and ends on the last row, so a fill both appears and
        // disappears on either side.
        for (int row : {2, 0, 3}) {
            QVERIFY(item->setProperty("currentIndex", row));
            // Waits until the row has its colour; counting before that could pass because nothing
            // had been drawn yet.
            QTRY_VERIFY(outsideRow(row).second);
            // A colour left behind in the previously selected row would be counted here as well.
            QCOMPARE(outsideRow(row).first, 0);
        }
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void menuClosesBeforeItsActionRuns()
    {
        // Both handlers write to one log, so the log shows their order and not just that they ran.
        QQuickItem *root = create(
            QStringLiteral("Item { property var log: []; width: 220; height: 120\n"
                           "PgMenuList { width: 220; icons: false; onDismiss: parent.log.push('dismiss')\n"
                           "entries: [{ id: 1, title: 'Rename', action: () => parent.log.push('action') }] } }"));
        QVERIFY(root);
        // The menu has a single entry, so the first button of this type is that entry's row.
        QQuickItem *rowButton = findType(root, "PgFlatStyle");
        QVERIFY(rowButton);
        // The click itself only closes the menu; the action waits for a later turn of the loop.
        QMetaObject::invokeMethod(rowButton, "clicked");
        // The call runs the handlers before it returns, so an action started by the click itself
        // would already be in the log.
        QCOMPARE(root->property("log").toStringList(), QStringList{QStringLiteral("dismiss")});
        // Waiting lets the event loop run, which is what the postponed action needs.
        QVERIFY(TestEnv::waitFor([&] { return root->property("log").toStringList().size() == 2; }));
        QCOMPARE(root->property("log").toStringList().last(), QStringLiteral("action"));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void checkBoxAsksForTheFlippedValue()
    {
        // The handler records the value but leaves isOn alone, so the test sees what the box asks
        // for, not what it becomes.
        QQuickItem *box = create(QStringLiteral("ShCheckBox { property var asked: []; label: 'Mute'; isOn: true; "
                                                "fontSize: 13; minHeight: 28; onFlip: on => asked.push(on) }"));
        QVERIFY(box);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(8, 10));
        // The box is on, so the single click asks once for false.
        QCOMPARE(box->property("asked").toList(), QVariantList{false});
    }

    // A screen reader hears a checkable control with the owner's state, before and after a click
    // the owner takes or refuses.
    void checkControlsSayTheirState_data()
    {
        const QString box = QStringLiteral("ShCheckBox { label: 'Mute'; fontSize: 13; minHeight: 28; ");
        const QString pageSwitch = QStringLiteral("PgSwitch { ");
        // This handler makes the owner accept the change. Rows without it leave isOn alone, which
        // is how an owner refuses.
        const QString takes = QStringLiteral("onFlip: on => isOn = on; ");
        QTest::addColumn<QString>("qml");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("takes");
        QTest::newRow("check box on, taken") << box + takes + QStringLiteral("isOn: true }") << true << true;
        QTest::newRow("check box off, taken") << box + takes + QStringLiteral("isOn: false }") << false << true;
        QTest::newRow("check box off, refused") << box + QStringLiteral("isOn: false }") << false << false;
        QTest::newRow("switch on, taken") << pageSwitch + takes + QStringLiteral("isOn: true }") << true << true;
        QTest::newRow("switch off, taken") << pageSwitch + takes + QStringLiteral("isOn: false }") << false << true;
        QTest::newRow("switch on, refused") << pageSwitch + QStringLiteral("isOn: true }") << true << false;
    }

    void checkControlsSayTheirState()
    {
        QFETCH(QString, qml);
        QFETCH(bool, on);
        QFETCH(bool, takes);
        QQuickItem *c = create(qml);
        QVERIFY2(c, qPrintable(warnings().join(QLatin1Char('\n'))));
        // A screen reader comes after the window is up, as it does for a person.
        QAccessible::setActive(true);
        // Turns accessibility off again even when a check fails, so it does not stay on for the
        // tests that follow.
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        // Qt keeps the interface and owns it, so the test does not delete it. The same one is
        // asked again after the click, which shows whether its state follows the control.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(c);
        QVERIFY(face);
        // PgSwitch is expected to report this role too, not one of its own.
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QVERIFY(face->state().checkable);
        QCOMPARE(bool(face->state().checked), on);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, c->mapToScene(QPointF(8, c->height() / 2)).toPoint());
        // A control that is on goes off when the owner takes the click, and stays on when the
        // click is refused.
        const bool now = takes ? !on : on;
        QCOMPARE(c->property("isOn").toBool(), now);
        QCOMPARE(bool(face->state().checked), now);
        // The owner's later word is what the control says.
        c->setProperty("isOn", !now);
        // The value is the opposite of the one just checked, so a state that had stopped following
        // isOn would fail here.
        QCOMPARE(bool(face->state().checked), !now);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void miniMonthNavigatesAndPicks()
    {
        // calM: 1 and month 0 of the Date both mean January, so the earliest day that can be
        // picked is 10 January 2026.
        QQuickItem *cal = create(
            QStringLiteral("PgMiniMonth { property var picked: []; calY: 2026; calM: 1; selY: 2026; selM: 1; selD: 5; "
                           "minDate: new Date(2026, 0, 10); onPick: (y, m, d) => picked = [y, m, d] }"));
        QVERIFY(cal);
        // The arrows are found by their tips. Their positions are kept for the later clicks, so
        // the arrows must not move when the month changes.
        const auto previous = centreOf(cal, "tip", QStringLiteral("Previous month"));
        const auto next = centreOf(cal, "tip", QStringLiteral("Next month"));
        QVERIFY(previous && next);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *previous);
        // Going back from January has to change the year too. The month shown may lie before
        // minDate: the limit is on picking, not on looking.
        QCOMPARE(cal->property("calY").toInt(), 2025);
        QCOMPARE(cal->property("calM").toInt(), 12);
        // Two clicks go from December 2025 through January to February 2026.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *next);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *next);
        QCOMPARE(cal->property("calM").toInt(), 2);
        QCOMPARE(cal->property("calY").toInt(), 2026);
        // No frame since the month changed: the days stand where they will be drawn already, and
        // February's 1st is the topmost 1 (March's is in the last rows).
        const auto first = drawnAt(cal, QStringLiteral("1"));
        QVERIFY2(first, qPrintable(QStringLiteral("no 1st drawn; drawn: ") + drawnTexts(cal).join(u' ')));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *first);
        // The day comes with its month counted from 1, as in calM: 2 is February.
        QCOMPARE(cal->property("picked").toList(), (QVariantList{2026, 2, 1}));
        QCOMPARE(cal->property("calM").toInt(), 2); // picking does not move the month
        // Back in January, days before the 10th cannot be picked.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *previous);
        // Empties the record of the February pick, so that an empty list later means the click on
        // 1 January was ignored.
        cal->setProperty("picked", QVariantList());
        const auto januaryFirst = drawnAt(cal, QStringLiteral("1"));
        QVERIFY(januaryFirst);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *januaryFirst);
        QVERIFY(cal->property("picked").toList().isEmpty());
        // The 10th is minDate itself, so this checks that the limit is included.
        const auto tenth = drawnAt(cal, QStringLiteral("10"));
        QVERIFY(tenth);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, *tenth);
        QCOMPARE(cal->property("picked").toList(), (QVariantList{2026, 1, 10}));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void listKeysDriveRows()
    {
        // The catcher and the rows meet through the slot name 'qml.list' alone. The rows stand
        // side by side at x = 0, 100 and 200, so Right is the key that leads from one to the next.
        QQuickItem *root = create(QStringLiteral(
            "Item { id: list; property int ran: 0; width: 300; height: 200\n"
            "PgKeyCatcher { slot: 'qml.list' }\n"
            "Repeater { model: ['a', 'b', 'c']\n"
            "  delegate: Item { required property string modelData; required property int index;\n"
            "    x: index * 100; width: 90; height: 40\n"
            "    PgKeyRow { keys: PgFocus.keys('qml.list'); rowId: modelData; ringRadius: 6; space: list;\n"
            "               action: () => list.ran++ } } } }"));
        QVERIFY(root);
        // The keys object does not belong to the sample: it is read again below after root has
        // been deleted.
        PgListKeys *keys = PgFocus::keys(QStringLiteral("qml.list"));
        QCOMPARE(keys->order(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // Focusing by name works because a catcher for this slot is in the window; an unknown name
        // gives false further down.
        QVERIFY(PgFocus::focus(QStringLiteral("qml.list")));
        QVERIFY(keys->focused());
        // No row had been chosen before, so the cursor starts at the first one.
        QCOMPARE(keys->cursor(), QStringLiteral("a"));
        QTest::keyClick(m_window.get(), Qt::Key_Right);
        QCOMPARE(keys->cursor(), QStringLiteral("b"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // Return runs the action of the row under the cursor, once. The three rows share one
        // counter, so a second action would show as 2.
        QCOMPARE(root->property("ran").toInt(), 1);
        QVERIFY(!PgFocus::focus(QStringLiteral("no.such.list")));
        delete root;
        QVERIFY(keys->order().isEmpty()); // rows that go away leave the frames
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void disabledMenuRowIgnoresReturn()
    {
        QQuickItem *row = create(QStringLiteral(
            "ShMenuRow { property int ran: 0; width: 200; text: 'Sign out'; dot: null; trailingGlyph: null; "
            "trailingText: null; enabled: false; onClicked: ran++ }"));
        QVERIFY(row);
        // Focus is asked for while the row is disabled, so the key press below tests a row that
        // someone tried to reach.
        row->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(row->property("ran").toInt(), 0);
        row->setEnabled(true);
        // Asked for again after enabling, since the first request was made while the row could not
        // take input.
        row->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        // The same key now works, so the 0 above came from the row being disabled and not from a
        // key that was never delivered.
        QCOMPARE(row->property("ran").toInt(), 1);
    }

    // The plain veiled button (the sign-in window's) answers the pointer and the keyboard and
    // shows itself to assistive tools as the templates' one does: the same input gives both the same clicks,
    // state and focus ring, and the content sits inside the same padding.
    void plainButtonActsAsTheTemplatesOne_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("ring");
        // The pointer is still over the button after the click, so hovered stays true. Focus
        // gained by the mouse shows no ring.
        QTest::newRow("click") << "click" << 1 << false << true << false;
        QTest::newRow("press, leave, release outside") << "press,out,release-out" << 0 << false << false << false;
        // Coming back before the release makes it a click again. The release step then moves the
        // pointer away, so hovered ends false.
        QTest::newRow("press, leave and come back") << "press,out,in,release" << 1 << false << false << false;
        QTest::newRow("held down") << "press" << 0 << true << true << false;
        QTest::newRow("pointer over") << "hover" << 0 << false << true << false;
        QTest::newRow("tab then space") << "tab,space" << 1 << false << false << true;
        QTest::newRow("space held") << "tab,space-down" << 0 << true << false << true;
        // Losing focus while space is down cancels the press, and the later release must not
        // click.
        QTest::newRow("space held, focus taken") << "tab,space-down,blur,space-up" << 0 << false << false << false;
        QTest::newRow("tab then return") << "tab,return" << 1 << false << false << true;
        QTest::newRow("tab then keypad enter") << "tab,enter" << 1 << false << false << true;
        // A held key sends repeated presses; the button takes the first and ignores the repeat, so
        // the count stays 1.
        QTest::newRow("return held repeats nothing") << "tab,return-repeat" << 1 << false << false << true;
        // The mouse click and the space key give one click each. Focus came from the mouse, so
        // using the key afterwards draws no ring.
        QTest::newRow("click focus draws no ring") << "click,space" << 2 << false << true << false;
        // Each kind of input is tried on the disabled button; the last step moves the pointer off
        // it.
        QTest::newRow("disabled") << "disable,click,tab,space,out" << 0 << false << false << false;
    }

    void plainButtonActsAsTheTemplatesOne()
    {
        QFETCH(QString, steps);
        QFETCH(int, clicks);
        QFETCH(bool, pressed);
        QFETCH(bool, hovered);
        QFETCH(bool, ring);
        // Both types go through the same steps and are held to the same expected values, which is
        // how they are shown to act alike.
        for (const char *type : {"ShVeilButtonStyle", "ShVeilButton"}) {
            // The other item takes focus and comes first, so Tab moves from it to the button. The
            // left padding differs from the rest, so a mix-up of the sides would show.
            QQuickItem *root = create(
                QStringLiteral("Item { width: 300; height: 200; property alias button: b\n"
                               "Item { objectName: 'other'; activeFocusOnTab: true; width: 4; height: 4 }\n"
                               "%1 { id: b; property int clicks: 0; x: 40; y: 40; padding: 3; leftPadding: 9\n"
                               "  radius: 6; veil: 'black'; pressedVeil: null; hover: 0.07; press: 0.14\n"
                               "  disabledOpacity: 0.4; Accessible.role: Accessible.Button; Accessible.name: 'Go'\n"
                               "  onClicked: clicks++\n"
                               "  contentItem: Item { implicitWidth: 60; implicitHeight: 20 } } }")
                    .arg(QLatin1String(type)));
            QVERIFY2(root, qPrintable(warnings().join(QLatin1Char('\n'))));
            auto *button = root->property("button").value<QQuickItem *>();
            QVERIFY(button);
            QQuickItem *other = root->childItems().value(0);
            // The width is 9 + 60 + 3 = 72 and the height 3 + 20 + 3 = 26.
            QCOMPARE(button->size(), QSizeF(72, 26));
            auto *content = button->property("contentItem").value<QQuickItem *>();
            QCOMPARE(QRectF(content->position(), content->size()), QRectF(9, 3, 60, 20));
            const QPoint centre = button->mapToScene(QPointF(36, 13)).toPoint();
            // The button ends 13 below its centre, so 80 below is well outside it but still in the
            // window.
            const QPoint outside = centre + QPoint(0, 80);
            // Parks the pointer away from the button, so the second type does not start hovered
            // from the steps of the first.
            QTest::mouseMove(m_window.get(), QPoint(250, 190));
            for (const QString &step : steps.split(u',')) {
                if (step == u"click") {
                    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre);
                } else if (step == u"press") {
                    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre);
                } else if (step == u"out") {
                    QTest::mouseMove(m_window.get(), outside);
                } else if (step == u"in") {
                    QTest::mouseMove(m_window.get(), centre);
                } else if (step == u"release") {
                    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre);
                    // Leaves the button after the release, so the rows that use this step end with
                    // hovered false.
                    QTest::mouseMove(m_window.get(), outside);
                } else if (step == u"release-out") {
                    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, outside);
                } else if (step == u"hover") {
                    QTest::mouseMove(m_window.get(), centre);
                } else if (step == u"tab") {
                    // The focus has to arrive through a real Tab key, because the ring depends on
                    // why the focus came. Forcing focus straight onto the button would not test
                    // that.
                    other->forceActiveFocus();
                    QTest::keyClick(m_window.get(), Qt::Key_Tab);
                } else if (step == u"space") {
                    QTest::keyClick(m_window.get(), Qt::Key_Space);
                } else if (step == u"space-down") {
                    QTest::keyPress(m_window.get(), Qt::Key_Space);
                } else if (step == u"space-up") {
                    QTest::keyRelease(m_window.get(), Qt::Key_Space);
                } else if (step == u"return") {
                    QTest::keyClick(m_window.get(), Qt::Key_Return);
                } else if (step == u"enter") {
                    QTest::keyClick(m_window.get(), Qt::Key_Enter, Qt::KeypadModifier);
                } else if (step == u"return-repeat") {
                    QTest::keyClick(m_window.get(), Qt::Key_Return);
                    // keyClick() sends a press and a release. The auto-repeat flag, the last
                    // argument, needs an event built by hand.
                    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
                    QCoreApplication::sendEvent(m_window.get(), &repeat);
                } else if (step == u"blur") {
                    other->forceActiveFocus();
                } else if (step == u"disable") {
                    button->setEnabled(false);
                }
            }
            // Two types and many rows share these checks, so the message says which type failed
            // and at which steps.
            const QString what = QLatin1String(type) + u' ' + steps;
            // Assistive tools see a focusable button of that name.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QVERIFY2(face && face->role() == QAccessible::Button, qPrintable(what));
            QVERIFY2(face->text(QAccessible::Name) == u"Go", qPrintable(what));
            QVERIFY2(face->state().focusable, qPrintable(what));
            QVERIFY2(button->property("clicks").toInt() == clicks, qPrintable(what));
            QVERIFY2(button->property("pressed").toBool() == pressed, qPrintable(what));
            QVERIFY2(button->property("hovered").toBool() == hovered, qPrintable(what));
            QVERIFY2(button->property("visualFocus").toBool() == ring, qPrintable(what));
            QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
            // Removed before the next type is built, or the old button would remain at the same
            // place and in the Tab order.
            delete root;
        }
    }

    // Pointing at an entry that cannot act shows why, though the entry itself takes no input.
    void disabledEntryTip()
    {
        // The root here is a window, which create() would refuse because it is not an item. The
        // engine and component are declared before the object, so the object is destroyed first.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\nimport Tandro.ShellKit\n"
            "ApplicationWindow { width: 400; height: 300; property alias menu: m\n"
            "  ShMenu { id: m; x: 10; y: 10\n"
            "    ShMenuItem { label: 'Works' }\n"
            "    ShMenuItem { label: 'Later'; enabled: false; tip: 'Not available in this version yet' } } }",
            QUrl(QStringLiteral("qrc:/test/tip.qml")));
        std::unique_ptr<QObject> object(component.create());
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *menu = window->property("menu").value<QObject *>();
        QMetaObject::invokeMethod(menu, "open");
        // opened becomes true when the menu has finished opening; before that its entries may not
        // yet be in place to be pointed at.
        QVERIFY(TestEnv::waitFor([&] { return menu->property("opened").toBool(); }));
        QQuickItem *later = nullptr;
        // itemAt() belongs to the QML menu and is called by name, so the return type given here
        // must match its own. Index 1 is the second entry, the disabled one.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, later), Q_ARG(int, 1));
        QVERIFY(later && !later->isEnabled());
        QObject *tip = nullptr;
        // The tip is reached through its object name, because the sample gives no alias for it.
        for (QObject *o : window->findChildren<QObject *>()) {
            if (o->objectName() == u"menuTip")
                tip = o;
        }
        QVERIFY(tip);
        // The tip must start hidden, or its being visible below would prove nothing about the
        // pointer.
        QVERIFY(!tip->property("visible").toBool());
        const QPointF centre = later->mapToScene(QPointF(later->width() / 2, later->height() / 2));
        // Starts 30 above the centre and then moves onto the entry, so the pointer really enters
        // it.
        QTest::mouseMove(window, centre.toPoint() - QPoint(0, 30));
        QTest::mouseMove(window, centre.toPoint());
        // The tip need not appear at once, so the test waits a while for it.
        QVERIFY(TestEnv::waitFor([&] { return tip->property("visible").toBool(); }, 2000));
        QCOMPARE(tip->property("text").toString(), QStringLiteral("Not available in this version yet"));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }
};

TANDRO_TEST_MAIN(TestQml)
#include "tst_kit_qml.moc"
