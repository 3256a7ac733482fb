/*
 * Checks whiteboard input and editor rules by driving the real classes and reading the result back
 * from the store. The tests that need a store build their own over the shared AppState, put it in
 * a starting state through the probe, then act through the input object, the canvas item or the
 * editor. Probe writes go straight into the store's fields, so a test that expects an attached
 * editor to notice one calls publish() afterwards. Most tests are tables: a _data slot fills the
 * rows and the slot of the same name runs once for each.
 */
#include "ModelRows.h"
#include "NotifySpies.h"
#include "TestEnv.h"

#include "AppState.h"
#include "PgWb.h"
#include "PgWbCanvasInput.h"
#include "PgWbCanvasItem.h"
#include "PgWbEditor.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"
#include "PgWbToolArt.h"

#include <QQuickWindow>
#include <QTest>

// The canvas's input as operations on the store: presses, drags, pans, wheel, pinch and keys;
// a double click opening the inline text editor on the real item; and the editor chrome's rules.
class TestWbCanvas : public QObject
{
    Q_OBJECT

    // One step of a gesture: "pL x y", "pM x y" press; "m x y" move; "rL x y", "rM x y" release;
    // "S x y" shift-press, shift-move ("Sm") and shift-release ("Sr"); "k+" / "k-" space; "w dx dy"
    // a wheel's line deltas, "wz dx dy" the same with Ctrl; "pinch m x y".
    static void play(PgWbCanvasInput &in, const QStringList &steps)
    {
        // The first word of a step picks the call and its numbers follow from index 1. A word that
        // matches no branch does nothing, so a misspelt step plays as no input. Too few numbers
        // would index past the end of the list.
        for (const QString &step : steps) {
            const QStringList f = step.split(u' ');
            // Reads two neighbouring numbers as a point. A press or move has its point at index 1,
            // a pinch at index 2, because its scale comes first.
            const auto pt = [&f](int i) {
                return QPointF(f[i].toDouble(), f[i + 1].toDouble());
            };
            const QString op = f[0];
            if (op == "pL" || op == "S")
                in.press(PgWbCanvasInput::left, pt(1), op == "S");
            else if (op == "pM")
                in.press(PgWbCanvasInput::middle, pt(1), false);
            else if (op == "m" || op == "Sm")
                in.move(pt(1), op == "Sm");
            else if (op == "rL" || op == "Sr")
                in.release(PgWbCanvasInput::left, pt(1), op == "Sr");
            else if (op == "rM")
                in.release(PgWbCanvasInput::middle, pt(1), false);
            else if (op == "k+")
                in.keyDown(Qt::Key_Space, false, false, " ", QSizeF(800, 600));
            else if (op == "k-")
                in.keyUp(Qt::Key_Space);
            else if (op == "w" || op == "wz")
                in.wheel(f[1].toDouble(), f[2].toDouble(), false, op == "wz", QPointF(0, 0));
            else if (op == "pinch")
                in.pinch(f[1].toDouble(), pt(2));
        }
    }

private slots:
    // An empty kind leaves the element's kind unchecked. "square" is not a kind of the board but
    // asks for a rectangle with equal sides. The pan is in board units and names the board point
    // at the view's top left corner, so it grows when the pointer drags left or up.
    void gestures_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("elements");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<double>("zoom");

        // Press and release at one point must still leave an element, though no move ever came
        // between them.
        QTest::newRow("click with the pen leaves a dot")
            << 3 << QStringList{"pL 10 10", "rL 10 10"} << 1 << "pen" << QPointF() << 1.0;
        QTest::newRow("drag with the pen draws a stroke")
            << 3 << QStringList{"pL 10 10", "m 40 30", "m 80 10", "rL 90 20"} << 1 << "pen" << QPointF() << 1.0;
        // The drag runs from (10,10) to (90,40), 80 across and 30 down. With shift the longer side
        // counts for both, hence the 80 by 80 that the test expects.
        QTest::newRow("shift-drag with the rectangle makes a square")
            << 6 << QStringList{"S 10 10", "Sm 60 30", "Sr 90 40"} << 1 << "square" << QPointF() << 1.0;
        // The pointer goes from (100,100) to (40,70), so the pan is (60,30). Space comes up
        // halfway, at (60,80), and the pan must go on until the button is released; ending it with
        // the key would give (40,20).
        QTest::newRow("space held pans and draws nothing")
            << 3 << QStringList{"k+", "pL 100 100", "m 60 80", "k-", "m 40 70", "rL 40 70"} << 0 << ""
            << QPointF(60, 30) << 1.0;
        QTest::newRow("the hand tool pans with the left button")
            << 1 << QStringList{"pL 100 100", "m 150 100", "rL 150 100"} << 0 << "" << QPointF(-50, 0) << 1.0;
        // The pan belongs to the middle button: a left press and release in between neither draw
        // nor end it. Moving from x 100 to 80 pans by 20.
        QTest::newRow("a middle-button pan blocks the pen")
            << 3 << QStringList{"pM 100 100", "pL 10 10", "m 80 100", "rL 80 100", "rM 80 100"} << 0 << ""
            << QPointF(20, 0) << 1.0;
        // The middle button is never released in these steps, so the idle check at the end also
        // proves that its press was ignored and not kept for later.
        QTest::newRow("a second button during a stroke does not pan")
            << 3 << QStringList{"pL 10 10", "pM 10 10", "m 50 50", "rL 50 50"} << 1 << "pen" << QPointF() << 1.0;
        QTest::newRow("a wheel notch moves 40 pixels")
            << 0 << QStringList{"w 0 1"} << 0 << "" << QPointF(0, -40) << 1.0;
        // One line of wheel counts as 120 in the exponent, giving a zoom of about 1.197. The
        // pointer is at (0,0), the point that zooming holds still, so the pan stays zero.
        QTest::newRow("a wheel notch with Ctrl zooms")
            << 0 << QStringList{"wz 0 1"} << 0 << "" << QPointF() << std::pow(1.0015, 120);
        // The pinch value is added to 1, so 1 doubles the zoom. Board point (200,100) must stay
        // under the pointer: at zoom 2 the pointer is 100 by 50 board units from the corner, which
        // leaves a pan of (100,50).
        QTest::newRow("a pinch zooms about the pointer")
            << 0 << QStringList{"pinch 1 200 100"} << 0 << "" << QPointF(100, 50) << 2.0;
    }
    // Plays one row on a fresh store, then checks what was drawn, where the view ended up and that
    // no gesture is left running.
    void gestures()
    {
        QFETCH(int, tool);
        QFETCH(QStringList, steps);
        QFETCH(int, elements);
        QFETCH(QString, kind);
        QFETCH(QPointF, pan);
        QFETCH(double, zoom);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.open() = true;
        // Tool 6 draws whichever shape the options name. 0 is the rectangle, which the square row
        // relies on.
        PgWbStoreProbe{store}.options().shape = 0;
        store.setTool(tool);
        PgWbCanvasInput in(&store);
        play(in, steps);
        // A failed QCOMPARE returns from the test, so the count has to come before the calls to
        // first() below, which need a list that isn't empty.
        QCOMPARE(store.wb().elements.size(), elements);
        if (kind == "pen")
            QCOMPARE(store.wb().elements.first().kind, PgWbKind::pen);
        if (kind == "square") {
            const PgWbElement &e = store.wb().elements.first();
            QCOMPARE(e.kind, PgWbKind::rect);
            QCOMPARE(e.w, e.h);
            QCOMPARE(e.w, 80.0);
        }
        QCOMPARE(QPointF(store.panX(), store.panY()), pan);
        QCOMPARE(store.zoom(), zoom);
        // Holds for all rows: once the steps are played, neither a tool nor a pan may still be
        // active, or the next press would start in the middle of an old gesture.
        QVERIFY(!in.toolDown() && !in.panning());
    }

    // The rows start from zoom 0.5. The keys multiply or divide by 1.25, giving 0.625 and 0.4,
    // unlike the editor's zoom steps, which move along a fixed ladder.
    void zoomKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<double>("zoom");
        QTest::newRow("Ctrl+= zooms in a quarter") << int(Qt::Key_Equal) << true << false << 0.625;
        QTest::newRow("Ctrl+- zooms out") << int(Qt::Key_Minus) << true << false << 0.4;
        QTest::newRow("Ctrl+0 shows 100%") << int(Qt::Key_0) << true << false << 1.0;
        // A 100-unit board in an 800 x 600 view fits at the largest zoom a fit allows.
        QTest::newRow("Shift+1 fits the board") << int(Qt::Key_Exclam) << false << true << 2.0;
    }
    void zoomKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(bool, shift);
        QFETCH(double, zoom);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.open() = true;
        PgWbStoreProbe{store}.zoom() = 0.5;
        // The fit needs a view size. 600 / 100 would allow a zoom of 6, so the 2.0 in the Shift+1
        // row shows the upper limit at work and not the size of the view.
        PgWbStoreProbe{store}.viewSize() = QSizeF(800, 600);
        PgWbElement e;
        e.id = "r";
        e.kind = PgWbKind::rect;
        e.w = e.h = 100;
        PgWbStoreProbe{store}.wb().elements << e;
        PgWbCanvasInput in(&store);
        // The return value tells that the key was taken. The text is empty here, so these
        // shortcuts have to be found from the key code and the modifiers alone.
        QVERIFY(in.keyDown(key, ctrl, shift, QString(), store.viewSize()));
        QCOMPARE(store.zoom(), zoom);
    }

    void keyMap_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("wbKey");
        QTest::newRow("z") << int(Qt::Key_Z) << "z" << int(PgWbKey::letterZ);
        // With Ctrl held, Qt reports the text of Z as the control character 0x1A and not as "z". A
        // mapping that went by the text alone would lose the undo shortcut.
        QTest::newRow("Ctrl+Z has a control character") << int(Qt::Key_Z) << "\x1a" << int(PgWbKey::letterZ);
        QTest::newRow("backspace deletes") << int(Qt::Key_Backspace) << "" << int(PgWbKey::deleteKey);
        QTest::newRow("escape") << int(Qt::Key_Escape) << "" << int(PgWbKey::escape);
        QTest::newRow("up") << int(Qt::Key_Up) << "" << int(PgWbKey::arrowUp);
        QTest::newRow("q is no key") << int(Qt::Key_Q) << "q" << -1;
    }
    void keyMap()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, wbKey);
        // key() gives an optional. An empty one is turned into -1 so that one int column can hold
        // both outcomes, which works as long as no PgWbKey has that value.
        const auto k = PgWbCanvasInput::key(key, text);
        QCOMPARE(k ? int(*k) : -1, wbKey);
    }

    // A double click on a sticky note in the real item opens the inline editor; Escape commits
    // the typed text as one undoable change.
    void doubleClickEditsText()
    {
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.open() = true;
        // The store's time stands still at 1000, so nothing in this test depends on how fast it
        // runs.
        store.setClock([] { return 1000.0; });
        PgWbElement note;
        note.id = "n";
        note.kind = PgWbKind::sticky;
        // The note covers x 40 to 200 and y 40 to 160, so the double click at (100,100) lands
        // inside it. Zoom and pan are at their start values, which is why the editor's rectangle
        // equals the note's own.
        note.x = 40, note.y = 40, note.w = 160, note.h = 120;
        note.fill = 0xFFF59D;
        PgWbStoreProbe{store}.wb().elements << note;
        // The order of these locals matters. They are destroyed in reverse, so the canvas goes
        // before the window whose content item is its parent, and the store outlives both. A
        // window destroyed first would try to delete the canvas, which lives on the stack.
        QQuickWindow window;
        window.resize(400, 300);
        PgWbCanvasItem canvas(window.contentItem());
        canvas.setSize(QSizeF(400, 300));
        canvas.setStore(&store);
        window.show();
        // The click is sent through the window, so the window has to be on screen before it can be
        // delivered to the item.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(canvas.editorOpen());
        QVERIFY(canvas.editorSticky());
        QCOMPARE(canvas.editorRect(), QRectF(40, 40, 160, 120));
        // The text is set by property name, as a QML binding would do it. A wrong name would
        // merely add a dynamic property, and the text comparison below would then fail.
        canvas.setProperty("editorText", "Ideas");
        canvas.commitEdit();
        QVERIFY(!canvas.editorOpen());
        QCOMPARE(store.wb().elements.first().text, QStringLiteral("Ideas"));
        // Opening the editor and typing must not add steps of their own: the whole edit is undone
        // at once.
        QCOMPARE(store.history().undoCount(), qsizetype(1));
        // setStore() also registers the canvas with the store as its surface.
        QVERIFY(store.surface() == &canvas);
    }

    // In goes to the next step above and out to the next step below, so 1.1 goes to 1.25 or back
    // to 1.0. At the ends the zoom stays put: 4 has no step above it and 0.1 none below.
    void zoomSteps_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("1") << 1.0 << 1.25 << 0.75;
        QTest::newRow("1.1") << 1.1 << 1.25 << 1.0;
        QTest::newRow("0.3") << 0.3 << 0.5 << 0.25;
        QTest::newRow("4") << 4.0 << 4.0 << 3.0;
        QTest::newRow("0.1") << 0.1 << 0.25 << 0.1;
        // 0.9995 is 0.0005 away from 1. Without the tolerance zooming in would go to 1.0, a press
        // with no visible effect, since both read as 100%.
        QTest::newRow("within 0.001 of a step counts as it") << 0.9995 << 1.25 << 0.75;
    }
    void zoomSteps()
    {
        QFETCH(double, zoom);
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(PgWbEditor::zoomInTarget(zoom), in);
        QCOMPARE(PgWbEditor::zoomOutTarget(zoom), out);
    }

    // 12.5 percent rounds up to 13, and 100.4 down to 100. A save state without a text of its own,
    // such as 7, reads as saved.
    void labels()
    {
        QCOMPARE(PgWbEditor::zoomText(0.125), QStringLiteral("13%"));
        QCOMPARE(PgWbEditor::zoomText(1.004), QStringLiteral("100%"));
        QCOMPARE(PgWbEditor::saveText(1), QStringLiteral("Saving\u2026"));
        QCOMPARE(PgWbEditor::saveText(2),
                 QStringLiteral("Offline \u2013 changes will be saved when you're back online"));
        QCOMPARE(PgWbEditor::saveText(7), QStringLiteral("All changes saved"));
    }

    // The rows vary the three things the menu depends on. The empty title in the last row is the
    // separator above Move to trash.
    void boardMenu_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<QStringList>("titles");
        // Without an id, Copy link and Duplicate are absent. Move to trash is absent too, although
        // the list holds a board of mine, because that board's id is b1 and does not match.
        QTest::newRow("a board without an id") << "" << false << true << QStringList{"Rename", "Keyboard shortcuts"};
        QTest::newRow("a read-only board")
            << "b1" << true << false << QStringList{"Copy link", "Duplicate", "Keyboard shortcuts"};
        QTest::newRow("someone else's editable board")
            << "b1" << false << false << QStringList{"Rename", "Copy link", "Duplicate", "Keyboard shortcuts"};
        QTest::newRow("my own board") << "b1" << false << true
                                      << QStringList{"Rename", "Copy link",    "Duplicate", "Keyboard shortcuts",
                                                     "",       "Move to trash"};
    }
    void boardMenu()
    {
        QFETCH(QString, id);
        QFETCH(bool, readOnly);
        QFETCH(bool, mine);
        QFETCH(QStringList, titles);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.wb().id = id;
        PgWbStoreProbe{store}.readOnly() = readOnly;
        // Whose board it is comes from the entry in the board list with the same id, not from the
        // document, so the entry must carry the id that the rows use.
        PgWbMeta other;
        other.id = "b1";
        other.mine = mine;
        PgWbStoreProbe{store}.wbList() << other;
        PgWbEditor editor;
        // The store is attached after its state is set, so the menu is right from the start and no
        // publish() is needed.
        editor.setStore(&store);
        QStringList got;
        for (const PgWbMenuRow &row : editor.menuItems()->rows()) {
            got << row.title;
            // Nothing here is drawn as destructive, Move to trash included.
            QVERIFY(!row.danger);
        }
        QCOMPARE(got, titles);
    }

    // The typed text is trimmed before it is compared and cut, so "  Plan  " becomes "Plan" and
    // three spaces become nothing, which leaves the old title. The undo count of 0 matters as much
    // as the title: a rename that changes nothing must not leave an empty step.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("steps");
        QTest::newRow("a new title is one undoable step") << "  Plan  " << true << "Plan" << 1;
        QTest::newRow("only spaces change nothing") << "   " << true << "Old" << 0;
        QTest::newRow("the same title changes nothing") << "Old" << true << "Old" << 0;
        QTest::newRow("escape changes nothing") << "New" << false << "Old" << 0;
        QTest::newRow("250 characters keep 200") << QString(250, u'a') << true << QString(200, u'a') << 1;
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, save);
        QFETCH(QString, title);
        QFETCH(int, steps);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.open() = true;
        PgWbStoreProbe{store}.wb().title = "Old";
        PgWbEditor editor;
        editor.setStore(&store);
        editor.startRename();
        QVERIFY(editor.renaming());
        editor.setRenameText(typed);
        // false is what Escape does. Renaming ends either way, and just the title depends on the
        // flag.
        editor.commitRename(save);
        QVERIFY(!editor.renaming());
        QCOMPARE(store.wb().title, title);
        QCOMPARE(int(store.history().undoCount()), steps);
    }

    // A change of the board or the editor's own state signals the properties it changes only.
    void propertySignals_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        QTest::newRow("open") << "open" << QByteArrayList{"open"} << QByteArrayList{"title", "zoomLabel", "tool"};
        QTest::newRow("board id") << "id" << QByteArrayList{"boardId", "menuItems"}
                                  << QByteArrayList{"title", "readOnly", "zoomLabel"};
        QTest::newRow("title") << "title" << QByteArrayList{"title", "titleTip"}
                               << QByteArrayList{"boardId", "readOnly", "menuItems"};
        QTest::newRow("read only") << "readOnly" << QByteArrayList{"readOnly", "titleTip", "menuItems", "toolState"}
                                   << QByteArrayList{"title", "tool", "saveState"};
        QTest::newRow("saving") << "save" << QByteArrayList{"saveState", "saveText"}
                                << QByteArrayList{"readOnly", "title", "canUndo"};
        QTest::newRow("zoom") << "zoom" << QByteArrayList{"zoomLabel"} << QByteArrayList{"tool", "title"};
        QTest::newRow("tool") << "tool" << QByteArrayList{"tool", "toolState"}
                              << QByteArrayList{"zoomLabel", "readOnly", "renaming"};
        // Undo becomes possible with the first edit, so canUndo changes. canRedo was false and
        // stays false, so it must not signal.
        QTest::newRow("an edit") << "edit" << QByteArrayList{"canUndo", "title", "titleTip"}
                                 << QByteArrayList{"canRedo", "tool", "boardId"};
        QTest::newRow("toast") << "toast" << QByteArrayList{"toast"} << QByteArrayList{"title", "saveState"};
        QTest::newRow("rename starts") << "startRename" << QByteArrayList{"renaming", "renameText"}
                                       << QByteArrayList{"title", "tool"};
        QTest::newRow("rename typed") << "renameText" << QByteArrayList{"renameText"}
                                      << QByteArrayList{"renaming", "title"};
    }
    void propertySignals()
    {
        QFETCH(QString, op);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.wb().title = "Old";
        PgWbStoreProbe{store}.viewSize() = QSizeF(800, 600);
        PgWbEditor editor;
        editor.setStore(&store);
        // The spies come after setStore(), so what attaching the store signals does not count
        // against the quiet properties.
        NotifySpies spies(&editor);
        const ModelRows lists(&editor);
        // Every name in the row must be a property that is watched. Otherwise a misspelt name in
        // the quiet column would pass without checking anything.
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p) || lists.has(p), p.constData());
        if (op == "open") {
            PgWbStoreProbe{store}.open() = true;
            store.publish();
        } else if (op == "id") {
            PgWbStoreProbe{store}.wb().id = "b9";
            store.publish();
        } else if (op == "title") {
            PgWbStoreProbe{store}.wb().title = "Plan";
            store.publish();
        } else if (op == "readOnly") {
            PgWbStoreProbe{store}.readOnly() = true;
            store.publish();
        } else if (op == "save") {
            PgWbStoreProbe{store}.saveState() = 1;
            store.publish();
        } else if (op == "zoom") {
            editor.zoomTo(2);
        } else if (op == "tool") {
            editor.setTool(3);
        } else if (op == "edit") {
            store.localOp(PgWbOp::Title{"Plan"});
            store.publish();
        } else if (op == "toast") {
            store.toastEditor("Link copied");
        } else if (op == "startRename") {
            editor.startRename();
        } else if (op == "renameText") {
            editor.setRenameText("New");
        }
        // A list model stays; its rows change instead.
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p) || lists.changed(p), p.constData());
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p) && !lists.changed(p), p.constData());
    }

    // When the board turns read-only in the middle of a rename, the next publish() ends the
    // rename. A commit that still arrives afterwards, with saving asked for, must not write the
    // typed title.
    void renameEndsWhenTheBoardTurnsReadOnly()
    {
        PgWbStore store(AppState::shared());
        PgWbStoreProbe{store}.wb().title = "Old";
        PgWbEditor editor;
        editor.setStore(&store);
        editor.startRename();
        editor.setRenameText("New");
        PgWbStoreProbe{store}.readOnly() = true;
        store.publish();
        QVERIFY(!editor.renaming());
        editor.commitRename(true);
        QCOMPARE(store.wb().title, QStringLiteral("Old"));
    }

    // Picking an option also selects the tool it belongs to, so the last column is the tool
    // expected after the pick, not one set beforehand.
    void toolOptions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("tool");
        QTest::newRow("a pen swatch") << "color" << QVariant(0xE53935) << 3;
        QTest::newRow("a highlighter thickness") << "hlWidth" << QVariant(32.0) << 4;
        QTest::newRow("a note colour") << "stickyColor" << QVariant(0xF8BBD0) << 2;
        QTest::newRow("the fill switch") << "shapeFill" << QVariant(true) << 6;
        QTest::newRow("a text size") << "textSize" << QVariant(36.0) << 8;
    }
    void toolOptions()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, tool);
        PgWbStore store(AppState::shared());
        PgWbEditor editor;
        editor.setStore(&store);
        // Reads all properties that the tool state itself declares, through its meta-object, so a
        // new one is compared without naming it here. Starting at propertyOffset() leaves out
        // those of a base class.
        const auto fields = [](const PgWbToolState &state) {
            QVariantMap out;
            const QMetaObject &mo = PgWbToolState::staticMetaObject;
            for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
                out.insert(mo.property(i).name(), mo.property(i).readOnGadget(&state));
            return out;
        };
        const QVariantMap before = fields(editor.toolState());
        // Keeps the comparison below from passing on an empty map. Adding a property to the tool
        // state means raising this number.
        QCOMPARE(before.size(), 11);
        editor.pick(field, value);
        const QVariantMap after = fields(editor.toolState());
        QCOMPARE(store.tool(), tool);
        // Only the chosen field changes.
        for (const QString &key : before.keys()) {
            // The tool is left out because a pick may change it; it has its own check above.
            if (key != field && key != "tool")
                QCOMPARE(after.value(key), before.value(key));
        }
        // Colours, sizes and the switch are all compared as doubles: true becomes 1, and a 24-bit
        // colour fits a double exactly.
        QCOMPARE(after.value(field).toDouble(), value.toDouble());
        QVERIFY(PgWbEditor::sameSize(4.005, 4));
        QVERIFY(!PgWbEditor::sameSize(4.02, 4));
    }

    void pathData_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<int>("elements");
        // Five elements: the move, three lines, and the line back to the start that closing adds.
        QTest::newRow("a closed square") << "M0,0 L10,0 L10,10 L0,10 Z" << QRectF(0, 0, 10, 10) << 5;
        QTest::newRow("pairs after M draw lines") << "M0,0 10,0 10,5" << QRectF(0, 0, 10, 5) << 3;
        // Relative steps add to the current point: 2 + 8 is 10 and 2 + 4 is 6, so the box is 8 by
        // 4 from (2,2).
        QTest::newRow("relative h and v") << "M2,2 h8 v4" << QRectF(2, 2, 8, 4) << 3;
        // L5 has no y, so no line is added for it and what was read before it stays: the move and
        // one line.
        QTest::newRow("a missing number ends the path") << "M0,0 L10,0 L5" << QRectF(0, 0, 10, 0) << 2;
        // The ends are 10 apart, twice the radius, so the arc is exactly half a circle. It bulges
        // towards smaller y, from 5 up to 0. The -1 skips the element count, which depends on how
        // many curves make up the arc.
        QTest::newRow("a half circle by arc") << "M0,5 A5,5 0 0 1 10,5" << QRectF(0, 0, 10, 5) << -1;
        QTest::newRow("unknown letters are skipped with their numbers") << "M0,0 H 9 L4,4" << QRectF(0, 0, 4, 4) << 2;
    }
    void pathData()
    {
        QFETCH(QString, d);
        QFETCH(QRectF, bounds);
        QFETCH(int, elements);
        const QPainterPath p = PgWbPathData::path(d);
        const QRectF got = p.boundingRect();
        // The tolerance of 0.05 leaves room for an arc approximated by curves. On failure the
        // message shows the box that came out.
        QVERIFY2(
            std::abs(got.left() - bounds.left()) < 0.05 && std::abs(got.top() - bounds.top()) < 0.05 &&
                std::abs(got.width() - bounds.width()) < 0.05 && std::abs(got.height() - bounds.height()) < 0.05,
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        if (elements >= 0)
            QCOMPARE(p.elementCount(), elements);
    }

    // The ids are those of the insert menu's rows. Ellipse and arrow share tool 6 and differ in
    // the shape; for the other rows the shape stays at its starting value of 0.
    void insertMenuPicksTools_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("shape");
        QTest::newRow("sticky note") << 0 << 2 << 0;
        QTest::newRow("text") << 1 << 8 << 0;
        QTest::newRow("ellipse") << 3 << 6 << 1;
        QTest::newRow("arrow") << 4 << 6 << 3;
        QTest::newRow("connector") << 5 << 7 << 0;
    }
    void insertMenuPicksTools()
    {
        QFETCH(int, id);
        QFETCH(int, tool);
        QFETCH(int, shape);
        PgWbStore store(AppState::shared());
        PgWbEditor editor;
        editor.setStore(&store);
        editor.choose("insert", id);
        QCOMPARE(store.tool(), tool);
        QCOMPARE(store.options().shape, shape);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it, or
// the test would not link.
TANDRO_TEST_MAIN(TestWbCanvas)
#include "tst_wb_canvas.moc"
