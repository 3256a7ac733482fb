// What a screen reader can walk to, read over the accessibility bus as one reads it: the
// landing's texts, only the page that is shown, the caption size's range, the meeting's
// window, the menus' ticks, the participants window walked from the keyboard and the share
// bar's menu. The seats are driven as people drive them; the menus and the participants are
// windows of their own, so the test runs on each desktop.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatKeys.h"
#include "SeatPixels.h"
#include "SeatScreenReader.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

using Node = SeatScreenReader::Node;

class TestSeatsReaderTree : public SeatClassTest
{
    Q_OBJECT

    QList<Node> m_tree;
    QString m_why;
    // Hears the fields' edits from the password on.
    SeatScreenReader m_edits;

    // Reads the tree until it holds an object that `ok` takes; the last read stays in m_tree.
    bool waitTree(Seat &seat, const std::function<bool(const Node &)> &ok, int timeoutMs = 45000)
    {
        return TestEnv::waitFor([&] {
            m_tree = SeatScreenReader::tree(seat, &m_why);
            return std::any_of(m_tree.cbegin(), m_tree.cend(), ok);
        }, timeoutMs);
    }

    // The shown objects of that name.
    QList<Node> shown(const QString &name) const
    {
        QList<Node> out;
        for (const Node &n : m_tree) {
            if (n.name == name && n.showing())
                out.append(n);
        }
        return out;
    }

    // The objects under the first shown one of that name.
    QList<Node> within(const QString &name) const
    {
        QList<Node> out;
        int depth = -1;
        for (const Node &n : m_tree) {
            if (depth >= 0 && n.depth <= depth)
                break;
            if (depth >= 0)
                out.append(n);
            else if (n.name == name && n.showing())
                depth = n.depth;
        }
        return out;
    }

    static std::function<bool(const Node &)> showingNamed(const QString &name)
    {
        return [name](const Node &n) { return n.name == name && n.showing(); };
    }

    // Until each of `names` is read as shown in the seat's tree; else what is missing and what is read.
    QString unread(Seat &seat, const QStringList &names)
    {
        for (const QString &name : names) {
            if (!waitTree(seat, showingNamed(name)))
                return name + QStringLiteral(" is not read: ") + said();
        }
        return {};
    }

    // The shown menu row of that name, or null.
    const Node *menuRow(const QString &name) const
    {
        for (const Node &n : m_tree) {
            if (n.name == name && n.showing() && n.role.endsWith(QLatin1String("menu item")))
                return &n;
        }
        return nullptr;
    }

    // A row that shows a tick is read as checked while its tick shows, and not otherwise: read
    // once the menu is open, then once a click on the row has turned it over (the menu opened
    // again when the click closed it). Empty when so, else what was read.
    QString tickUnread(Seat &seat, const QString &opener, const QString &item, const QString &row, bool ticked,
                       const QString &under = {}, bool byKeys = false)
    {
        auto reads = [&](bool on) {
            return [&, on](const Node &) {
                const Node *n = menuRow(row);
                return n && n->states.contains(QLatin1String("checked")) == on;
            };
        };
        auto readAs = [&](bool on) {
            QStringList read;
            for (const Node &n : m_tree) {
                if (n.name == row)
                    read.append(n.role + QLatin1Char('[') + n.states.join(u' ') + QLatin1Char(']'));
            }
            return row + (on ? QStringLiteral(" is not read as a checked item; it is read as ")
                             : QStringLiteral(" is not read as an unchecked item; it is read as "))
                + (read.isEmpty() ? QStringLiteral("nothing") : read.join(QStringLiteral(", "))) + m_why;
        };
        // The menu may still be closing from the last step when the opener is clicked (on a busy
        // machine without a window manager its window goes late): a person clicks again when it
        // did not open.
        auto open = [&]() -> QString {
            for (int tries = 0; tries < 3; ++tries) {
                if (!seat.click(opener))
                    return seat.error();
                // Its row drawn, it is open: the tree may take longer to read, and another click
                // would close it. (The opener may show the same word once it is chosen.)
                if (seat.waitSees(row, 5000, item))
                    break;
            }
            return {};
        };
        if (const QString failed = open(); !failed.isEmpty())
            return failed;
        if (!waitTree(seat, reads(ticked)))
            return readAs(ticked);
        // On a machine under heavy load the click can land before the menu takes it: the menu
        // stays open unchanged, and a person clicks the row again. Whether it closed is seen on
        // the drawn window: a walk through the tree broken off under load lacks the row too.
        // The menu closed, or the row turned over while it stays open.
        const auto tookIt = [&] {
            return TestEnv::waitFor([&] {
                if (!seat.shown(item, under))
                    return true;
                m_tree = SeatScreenReader::tree(seat, &m_why);
                return reads(!ticked)(Node());
            }, 15000);
        };
        bool chosen = false;
        if (byKeys) {
            // As a screen reader's user chooses: down the menu until the row has the keyboard,
            // then Space.
            const auto focused = [&](const Node &) {
                const Node *n = menuRow(row);
                return n && n->states.contains(QLatin1String("focused"));
            };
            bool reached = false;
            for (int presses = 0; presses < 4 && !reached; ++presses) {
                if (!seat.key(QStringLiteral("Down")))
                    return seat.error();
                reached = waitTree(seat, focused, 10000);
            }
            if (!reached)
                return row + QStringLiteral(" never has the keyboard: ") + said();
            if (!seat.key(QStringLiteral("space")))
                return seat.error();
            chosen = tookIt();
        }
        for (int tries = 0; tries < 3 && !chosen; ++tries) {
            if (!seat.click(item, 15000, under))
                return seat.error();
            chosen = tookIt();
        }
        if (!chosen)
            return readAs(!ticked);
        // The choice lays the page out anew and the opener may still move under a quick click.
        if (!seat.shown(item, under)) {
            if (const QString failed = open(); !failed.isEmpty())
                return failed;
        }
        if (!waitTree(seat, reads(!ticked)))
            return readAs(!ticked);
        return {};
    }

    // The menus read, named or not, with their states.
    QString menus() const
    {
        QStringList out;
        for (const Node &n : m_tree) {
            if (n.role.endsWith(QLatin1String("menu")))
                out.append(n.role + QLatin1Char(':') + n.name + QLatin1Char('[') + n.states.join(u' ') + QLatin1Char(']'));
        }
        return m_why + out.join(QStringLiteral(" | "));
    }

    QString said() const
    {
        QStringList out;
        for (const Node &n : m_tree) {
            if (n.showing() && !n.name.isEmpty())
                out.append(n.role + QLatin1Char(':') + n.name + QLatin1Char('[') + n.states.join(u' ') + QLatin1Char(']'));
        }
        return m_why + out.join(QStringLiteral(" | "));
    }

private slots:
    // Signed out, the landing's welcome, its line and "New here?" are read, not only its buttons.
    void theLandingIsRead()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->useAccessibilityBus();
        QVERIFY2(m_teacher->start(*m_world), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("landingSignIn"), 30000));
        QVERIFY2(waitTree(*m_teacher, showingNamed(QStringLiteral("Sign in"))), qPrintable(said()));
        for (const char *text : {"Welcome to Tandro", "Meet, share your screen and draw together.", "New here?",
                                 "Create an account"})
            QVERIFY2(!shown(QString::fromUtf8(text)).isEmpty(), qPrintable(QString::fromUtf8(text) + QStringLiteral(" is not read: ") + said()));
    }

    // The password field is read as one, by its name, and a screen reader reads of its text only
    // the bullets it draws: through a slip cleared and the password typed again.
    void thePasswordIsNeverRead()
    {
        const QString password = QString::fromLatin1(SeatClass::kTeacherPassword);
        // What only the password holds: the e-mail shares its first letters.
        const QString secret = password.mid(password.indexOf(u'-') + 1);
        SEAT_DO(*m_teacher, click(QStringLiteral("landingSignIn"), 30000));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0) == QLatin1String("signInEmail"); }, 10000));
        SEAT_DO(*m_teacher, typeText(QString::fromLatin1(SeatClass::kTeacherEmail)));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0) == QLatin1String("signInPassword"); }, 10000));
        QVERIFY2(m_edits.start(*m_teacher, false, true), qPrintable(m_edits.error()));
        SEAT_DO(*m_teacher, typeText(password + QStringLiteral("x")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(*m_teacher, key(QStringLiteral("BackSpace")));
        SEAT_DO(*m_teacher, typeText(password));
        const auto focusedField = [](const Node &n) {
            return n.states.contains(QLatin1String("focused")) && n.states.contains(QLatin1String("showing"));
        };
        QVERIFY2(waitTree(*m_teacher, focusedField), qPrintable(said()));
        const auto field = std::find_if(m_tree.cbegin(), m_tree.cend(), focusedField);
        QCOMPARE(field->role, QStringLiteral("password text"));
        QCOMPARE(field->name, QStringLiteral("Password"));
        QCOMPARE(field->text.size(), password.size());
        QVERIFY2(!field->text.contains(secret.left(4)), qPrintable(field->text));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("My Notes"), 20000));
    }

    // With Meetings shown, Home's tiles are not shown to a screen reader; back on Home they are.
    void onlyTheShownPageIsRead()
    {
        const QStringList tiles = {QStringLiteral("Join"), QStringLiteral("Schedule"), QStringLiteral("My Notes")};
        QVERIFY2(waitTree(*m_teacher, showingNamed(tiles.first())), qPrintable(said()));
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("My Notes")));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) {
            return std::none_of(tiles.cbegin(), tiles.cend(), [&](const QString &t) { return !shown(t).isEmpty(); });
        }), qPrintable(QStringLiteral("Home's tiles are still shown: ") + said()));
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-0")));
        QVERIFY2(waitTree(*m_teacher, showingNamed(QStringLiteral("My Notes"))), qPrintable(said()));
    }

    void theMenuBarLetsTheKeyboardGo_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("closer");
        QTest::newRow("f10, escape") << QStringLiteral("F10") << QStringLiteral("Quit Tandro") << QStringLiteral("Tandro")
                                     << QStringLiteral("Escape");
        QTest::newRow("f10, alt") << QStringLiteral("F10") << QStringLiteral("Quit Tandro") << QStringLiteral("Tandro")
                                  << QStringLiteral("alt");
        QTest::newRow("alt, alt") << QStringLiteral("alt") << QStringLiteral("Quit Tandro") << QStringLiteral("Tandro")
                                  << QStringLiteral("alt");
        QTest::newRow("alt+h, escape") << QStringLiteral("alt+h") << QStringLiteral("Check for updates")
                                       << QStringLiteral("Help") << QStringLiteral("Escape");
    }

    // With a screen reader on the bus the menu bar opens from the keyboard, its open menu is read
    // by its title, and Escape or a second Alt closes it and gives the keyboard back.
    void theMenuBarLetsTheKeyboardGo()
    {
        QFETCH(QString, opener);
        QFETCH(QString, entry);
        QFETCH(QString, menu);
        QFETCH(QString, closer);
        SeatScreenReader reader;
        QVERIFY2(reader.start(*m_teacher, false, true), qPrintable(reader.error()));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+e")));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0) == QLatin1String("searchField"); }, 10000));
        const QStringList before = SeatKeys::focusPath(*m_teacher);
        SEAT_DO(*m_teacher, key(opener));
        SEAT_DO(*m_teacher, waitSees(entry));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &n) {
                     return n.name == menu && n.role == QLatin1String("popup menu") && n.showing();
                 }), qPrintable(QStringLiteral("the open menu is not read as ") + menu + QStringLiteral(": ") + menus()));
        for (const Node &n : std::as_const(m_tree))
            QVERIFY2(n.role != QLatin1String("popup menu") || !n.name.isEmpty() || !n.showing(),
                     qPrintable(QStringLiteral("an unnamed menu is shown: ") + said()));
        SEAT_DO(*m_teacher, key(closer));
        SEAT_DO(*m_teacher, waitSeesNot(entry));
        QVERIFY2(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher) == before; }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + SeatKeys::focusPath(*m_teacher).join(u'<') +
                            QStringLiteral(", was on ") + before.join(u'<')));
    }

    // Each character typed into a text field is heard as it goes in, and one taken out as it
    // goes; of the password typed, cleared and typed again before, nothing was heard.
    void typedCharactersAreHeard()
    {
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+e")));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0) == QLatin1String("searchField"); }, 10000));
        SEAT_DO(*m_teacher, typeText(QStringLiteral("lab")));
        SEAT_DO(*m_teacher, key(QStringLiteral("BackSpace")));
        const auto edits = [&] {
            return m_edits.heard().filter(QRegularExpression(QStringLiteral("^(inserted|removed) ")));
        };
        QVERIFY2(TestEnv::waitFor([&] { return edits().contains(QStringLiteral("removed b")); }, 10000),
                 qPrintable(QStringLiteral("heard: ") + m_edits.heard().join(u'|')));
        QCOMPARE(edits(), (QStringList{QStringLiteral("inserted l"), QStringLiteral("inserted a"),
                                       QStringLiteral("inserted b"), QStringLiteral("removed b")}));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
    }

    // The pages' drop-downs read their ticks: the Meetings page's view, the Whiteboards page's sort.
    void thePagesDropDownsReadTheirTicks_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("meetings") << QStringLiteral("railItem-1") << QStringLiteral("meetingsView")
                                  << QStringLiteral("meetingsViewDay") << QStringLiteral("Day") << true;
        QTest::newRow("whiteboards") << QStringLiteral("railItem-6") << QStringLiteral("wbSort")
                                     << QStringLiteral("wbSortMenu:Name (A-Z)") << QStringLiteral("Name (A-Z)") << false;
    }

    void thePagesDropDownsReadTheirTicks()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, item);
        QFETCH(QString, row);
        QFETCH(bool, byKeys);
        SEAT_DO(*m_teacher, click(page));
        QString unread;
        QVERIFY2((unread = tickUnread(*m_teacher, opener, item, row, false, {}, byKeys)).isEmpty(), qPrintable(unread));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-0")));
    }

    // One Space on a Settings switch turns it once: a screen reader hears its state change one
    // time, not there, back and there. A second Space leaves it as it was.
    void oneSpaceTurnsASwitchOnce()
    {
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("pageScroll"), 20000));
        QVERIFY(TestEnv::waitFor([&] {
            return m_teacher->ask({{QStringLiteral("op"), QStringLiteral("focus")}}).value(QStringLiteral("window"))
                       .toString() == QLatin1String("Settings");
        }, 10000));
        QStringList walked;
        QVERIFY2(SeatKeys::tabUntil(*m_teacher, [](const QStringList &path) {
                     return path.value(0).startsWith(QLatin1String("switch:"));
                 }, &walked, 60),
                 qPrintable(QStringLiteral("Tab never reached a switch: ") + walked.join(u',')));
        SeatScreenReader ear;
        QVERIFY2(ear.start(*m_teacher, true), qPrintable(ear.error()));
        for (int press = 0; press < 2; ++press) {
            const qsizetype before = ear.heard().size();
            SEAT_DO(*m_teacher, key(QStringLiteral("space")));
            QVERIFY2(TestEnv::waitFor([&] { return ear.heard().size() > before; }, 10000),
                     qPrintable(QStringLiteral("Space %1 changed no state").arg(press + 1)));
            // The changes of one press come together: what has not come by now is not coming.
            QTest::qWait(1500);
            const QStringList changes = ear.heard().mid(before);
            QVERIFY2(changes.size() == 1, qPrintable(QStringLiteral("Space %1: ").arg(press + 1) + changes.join(QStringLiteral(" | "))));
        }
    }

    void aChoiceIsReadAsRadioButtonsWithTheirState_data()
    {
        // The prefix of the choices' names, and a choice to click (none: only read).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("pick");
        QTest::newRow("color mode") << QStringLiteral("Color mode: ") << false;
        QTest::newRow("skin tone") << QStringLiteral("Skin tone: ") << true;
    }

    // Settings ▸ General: a row of choice tiles is read as radio buttons, the chosen one checked
    // and only it; a click on another moves the check.
    void aChoiceIsReadAsRadioButtonsWithTheirState()
    {
        QFETCH(QString, kind);
        QFETCH(bool, pick);
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(*m_teacher, click(QStringLiteral("nav:General"), 20000));
        QList<Node> choices;
        QString chosen;
        const auto readChoices = [&](const Node &) {
            choices.clear();
            QStringList checked;
            for (const Node &n : m_tree) {
                if (n.showing() && n.name.startsWith(kind)) {
                    choices.append(n);
                    if (n.states.contains(QLatin1String("checked")))
                        checked.append(n.name);
                }
            }
            const bool radios = std::all_of(choices.cbegin(), choices.cend(), [](const Node &n) {
                return n.role == QLatin1String("radio button");
            });
            return choices.size() >= 2 && radios && checked.size() == 1 && (chosen.isEmpty() || checked[0] == chosen);
        };
        const auto readAs = [&] {
            QStringList out;
            for (const Node &n : choices)
                out.append(n.role + QLatin1Char(':') + n.name + QLatin1Char('[') + n.states.join(u' ') + QLatin1Char(']'));
            return out.isEmpty() ? said() : out.join(QStringLiteral(" | "));
        };
        QVERIFY2(waitTree(*m_teacher, readChoices, 20000), qPrintable(readAs()));
        if (!pick)
            return;
        for (const Node &n : choices) {
            if (!n.states.contains(QLatin1String("checked")))
                chosen = n.name;
        }
        SEAT_DO(*m_teacher, click(QStringLiteral("tile:") + chosen.mid(kind.size())));
        QVERIFY2(waitTree(*m_teacher, readChoices, 20000),
                 qPrintable(chosen + QStringLiteral(" is not read as the one checked: ") + readAs()));
    }

    // The profile menu's rows are read as menu items, and its presence rows with their state:
    // the presence one has checked and only it; choosing Away moves the check there.
    void thePresenceIsReadAsTheCheckedRow()
    {
        const QStringList rows{QStringLiteral("Available"), QStringLiteral("Do not disturb"), QStringLiteral("Away")};
        QString on = QStringLiteral("Available");
        const auto openMenu = [&] {
            // The profile menu may stay open after a choice of presence.
            return (m_teacher->shown(QStringLiteral("presenceRow")) || m_teacher->click(QStringLiteral("avatar"))) &&
                   m_teacher->click(QStringLiteral("presenceRow")) &&
                   m_teacher->waitSees(QStringLiteral("Do not disturb"), 10000);
        };
        // The profile menu's own row names the presence too; it is no choice and not checked.
        const auto readsOn = [&](const Node &) {
            for (const QString &row : rows) {
                bool item = false;
                bool checked = false;
                for (const Node &n : m_tree) {
                    if (n.name == row && n.showing() && n.role.endsWith(QLatin1String("menu item"))) {
                        item = true;
                        checked = checked || n.states.contains(QLatin1String("checked"));
                    }
                }
                if (!item || checked != (row == on))
                    return false;
            }
            return true;
        };
        const auto readAs = [&] {
            QStringList out;
            for (const QString &row : rows) {
                QStringList read;
                for (const Node &n : m_tree) {
                    if (n.name == row)
                        read.append(n.role + QLatin1Char('[') + n.states.join(u' ') + QLatin1Char(']'));
                }
                out.append(row + (read.isEmpty() ? QStringLiteral(" unread") : QLatin1Char(' ') + read.join(u'/')));
            }
            return on + QStringLiteral(" is not read as the one checked: ") + out.join(QStringLiteral(", "));
        };
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(openMenu(), qPrintable(m_teacher->error()));
        QVERIFY2(waitTree(*m_teacher, readsOn, 20000), qPrintable(readAs()));
        SEAT_DO(*m_teacher, click(QStringLiteral("presenceAway")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Do not disturb")));
        on = QStringLiteral("Away");
        QVERIFY2(openMenu(), qPrintable(m_teacher->error()));
        QVERIFY2(waitTree(*m_teacher, readsOn, 20000), qPrintable(readAs()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Do not disturb")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Switch account")));
    }

    // Settings ▸ Accessibility: the caption size is a slider from 14 to 32.
    void theCaptionSizeHasItsRange()
    {
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(*m_teacher, click(QStringLiteral("nav:Accessibility"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("captionSize"), 20000));
        QVERIFY2(waitTree(*m_teacher, showingNamed(QStringLiteral("Caption font size"))), qPrintable(said()));
        const QList<Node> slider = shown(QStringLiteral("Caption font size"));
        QCOMPARE(slider.size(), 1);
        QVERIFY2(slider[0].hasValue, qPrintable(slider[0].role));
        QCOMPARE(slider[0].minimum, 14.0);
        QCOMPARE(slider[0].maximum, 32.0);
        QVERIFY(slider[0].value >= 14 && slider[0].value <= 32);
        m_teacher.reset();
    }

    // The meeting's card opens its details by a named action; the meeting's own window is read
    // too: the preview before joining, the room's bar, and the waiting room a student is held in.
    void theMeetingWindowIsRead()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->useAccessibilityBus();
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        QString missing;
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        // The meeting's card opens its details by its own action, as a click opens them: listed
        // by name beside the button's own, and done through the bus.
        const QString topic = QStringLiteral("Year 9 Physics: Lab safety");
        SEAT_DO(*m_teacher, waitSees(topic, 30000));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Meeting ID: 265 081 3947")));
        bool done = false;
        QStringList actions;
        QVERIFY2(TestEnv::waitFor([&] {
            actions = SeatScreenReader::actions(*m_teacher, topic, QStringLiteral("Show details"), &done, &m_why);
            return !actions.isEmpty();
        }, 30000), qPrintable(m_why));
        QVERIFY2(actions.contains(QStringLiteral("Show details")) && actions.contains(QStringLiteral("Press")) &&
                     actions.contains(QStringLiteral("SetFocus")) && done,
                 qPrintable(topic + QStringLiteral(" offers only: ") + actions.join(QStringLiteral(", "))));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Meeting ID: 265 081 3947")));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgStart:") + id));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("prejoinCard"), 30000));
        QVERIFY2((missing = unread(*m_teacher, {QStringLiteral("Mute my audio"), QStringLiteral("Show this preview when joining")})).isEmpty(), qPrintable(missing));

        QVERIFY2(SeatClass::enterRoom(*m_teacher), qPrintable(m_teacher->error()));
        QVERIFY2((missing = unread(*m_teacher, {QStringLiteral("Mute my audio"), QStringLiteral("End")})).isEmpty(), qPrintable(missing));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        m_student->useAccessibilityBus();
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")),
                 qPrintable(m_student->error()));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Please wait, the meeting host will let you in soon."), 30000));
        QVERIFY2((missing = unread(*m_student, {QStringLiteral("Please wait, the meeting host will let you in soon."),
                                QStringLiteral("Leave")})).isEmpty(), qPrintable(missing));
        // Its microphone and camera buttons name what a press does now, and the name follows it.
        for (const auto &[button, on, off] : {std::tuple{QStringLiteral("waitMic"), QStringLiteral("Mute my microphone"),
                                                         QStringLiteral("Unmute my microphone")},
                                              std::tuple{QStringLiteral("waitCam"), QStringLiteral("Stop my video"),
                                                         QStringLiteral("Start my video")}}) {
            QVERIFY2(waitTree(*m_student, [&](const Node &n) { return (n.name == on || n.name == off) && n.showing(); }),
                     qPrintable(button + QStringLiteral(" is not read by its action: ") + said()));
            const bool wasOn = !shown(on).isEmpty();
            SEAT_DO(*m_student, click(button));
            QVERIFY2((missing = unread(*m_student, {wasOn ? off : on})).isEmpty(), qPrintable(missing));
        }
    }

    // The meeting's own menus read their ticks.
    void theMeetingsMenusReadTheirTicks_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("audio") << QStringLiteral("caret:audio") << QStringLiteral("Original sound for musicians") << false;
        QTest::newRow("video") << QStringLiteral("caret:video") << QStringLiteral("Show self view") << true;
        QTest::newRow("view") << QStringLiteral("viewButton") << QStringLiteral("Hide non-video participants") << false;
    }

    void theMeetingsMenusReadTheirTicks()
    {
        QFETCH(QString, opener);
        QFETCH(QString, row);
        QFETCH(bool, ticked);
        QString unread;
        QVERIFY2((unread = tickUnread(*m_teacher, opener, QStringLiteral("menuRow:") + row, row, ticked,
                                      QStringLiteral("rowMenu"))).isEmpty(), qPrintable(unread));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(row));
    }

    // The participants window as a blind teacher walks it, from the keyboard alone: Return on the
    // bar's participants button opens the panel and on its pop-out the window, which the reader
    // names; Tab reaches the waiting student's Admit. Once in, the student's row is read with
    // their name and whether they are muted, and follows them; Down goes from row to row. Return
    // on the row's More opens its menu with the keyboard in it, Down walks the menu, and Escape
    // closes it and gives the keyboard back to More.
    void theParticipantsWindowIsWalkedFromTheKeyboard()
    {
        QStringList walked;
        auto walk = [&] { return walked.join(u','); };
        QVERIFY2(SeatKeys::tabTo(*m_teacher, QStringLiteral("tool:participants"), &walked), qPrintable(walk()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("popOut")));
        walked.clear();
        QVERIFY2(SeatKeys::tabTo(*m_teacher, QStringLiteral("popOut"), &walked), qPrintable(walk()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        QVERIFY2(waitTree(*m_teacher, [](const Node &n) {
            return n.role == QLatin1String("frame") && n.name == QLatin1String("Participants") && n.showing();
        }), qPrintable(QStringLiteral("the window has no name: ") + said()));

        walked.clear();
        QVERIFY2(SeatKeys::tabTo(*m_teacher, QStringLiteral("admit"), &walked),
                 qPrintable(QStringLiteral("Tab never reached Admit in the window: ") + walk()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_student, waitReachable(QStringLiteral("tool:audio"), 30000));

        const QString sam = QStringLiteral("Sam Student");
        const QString daniel = QString::fromLatin1(SeatClass::kTeacherName);
        auto personRow = [&](const QString &who) -> const Node * {
            for (const Node &n : m_tree) {
                if (n.showing() && n.role == QLatin1String("list item") && n.name.startsWith(who))
                    return &n;
            }
            return nullptr;
        };
        auto samRow = [&] { return personRow(sam + QLatin1String(", ")); };
        // The student's microphone as their own Audio button draws it: the red strike while muted.
        auto studentMuted = [&] {
            const QRect b = m_student->screenRect(QStringLiteral("tool:audio"));
            return !b.isEmpty() && nearColour(m_student->screen(), b, qRgb(255, 59, 78), 40) * b.width() * b.height() > 20;
        };
        // Read once both ends agree: a newcomer's microphone settles after they are let in.
        bool muted = false;
        QVERIFY2(waitTree(*m_teacher, [&](const Node &first) {
            // Once for each read of the tree, not for each of its objects: it grabs a screen.
            if (&first != &m_tree.front())
                return false;
            const Node *n = samRow();
            if (!n)
                return false;
            muted = studentMuted();
            return n->name.contains(muted ? QLatin1String(", muted") : QLatin1String(", unmuted"));
        }), qPrintable(QStringLiteral("the student's row is not read as their microphone is: ") + said()));
        SEAT_DO(*m_student, click(QStringLiteral("tool:audio")));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) {
            const Node *n = samRow();
            return n && n->name.contains(muted ? QLatin1String(", unmuted") : QLatin1String(", muted"));
        }), qPrintable(QStringLiteral("the student's row does not follow their microphone: ") + said()));

        // The teacher's own row stands first; Down goes on to the student's, Up comes back.
        auto samFocused = [&](bool on) {
            return waitTree(*m_teacher, [&, on](const Node &) {
                const Node *focused = personRow(on ? sam : daniel);
                const Node *other = personRow(on ? daniel : sam);
                return focused && other && focused->states.contains(QLatin1String("focused"))
                    && !other->states.contains(QLatin1String("focused"));
            });
        };
        walked.clear();
        QVERIFY2(SeatKeys::tabUntil(*m_teacher, [](const QStringList &p) { return p.value(0).startsWith(QLatin1String("part:")); },
                                    &walked), qPrintable(QStringLiteral("Tab never reached a row: ") + walk()));
        QVERIFY2(samFocused(false), qPrintable(QStringLiteral("the teacher's row is not read as focused: ") + said()));
        for (const char *step : {"Down", "Up", "Down"}) {
            SEAT_DO(*m_teacher, key(QString::fromLatin1(step)));
            QVERIFY2(samFocused(qstrcmp(step, "Down") == 0),
                     qPrintable(QString::fromLatin1(step) + QStringLiteral(" did not move the keyboard: ") + said()));
        }

        QString id;
        QStringList path;
        SeatKeys::focusPath(*m_teacher, &id);
        QVERIFY2(SeatKeys::tabOnce(*m_teacher, id, path, &walked) && path.value(0) == QLatin1String("partMore"),
                 qPrintable(QStringLiteral("Tab from the row went to ") + path.join(u'<')));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &n) {
            return n.showing() && n.states.contains(QLatin1String("focused")) && n.name.contains(sam);
        }), qPrintable(QStringLiteral("the row's More does not say whose: ") + said()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) { return menuRow(QStringLiteral("Chat")) != nullptr; }),
                 qPrintable(QStringLiteral("the row's menu is not read: ") + said()));
        QVERIFY2(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0).startsWith(QLatin1String("menuRow:")); }, 5000),
                 qPrintable(QStringLiteral("the menu has not the keyboard: ") + SeatKeys::focusPath(*m_teacher).join(u'<')));
        const QString onRow = SeatKeys::focusPath(*m_teacher).value(0);
        SEAT_DO(*m_teacher, key(QStringLiteral("Down")));
        QVERIFY2(TestEnv::waitFor([&] {
            const QString at = SeatKeys::focusPath(*m_teacher).value(0);
            return at.startsWith(QLatin1String("menuRow:")) && at != onRow;
        }, 5000), qPrintable(QStringLiteral("Down left the keyboard on ") + SeatKeys::focusPath(*m_teacher).join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) { return menuRow(QStringLiteral("Chat")) == nullptr; }),
                 qPrintable(QStringLiteral("the closed menu is still read: ") + said()));
        QVERIFY2(TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0) == QLatin1String("partMore"); }, 5000),
                 qPrintable(QStringLiteral("after Escape the keyboard is on ") + SeatKeys::focusPath(*m_teacher).join(u'<')));
    }

    // Sharing, the share bar's More menu is its own window: opened, its rows are read as a
    // menu's items; closed with Escape, they are gone.
    void theShareBarsMenuIsRead()
    {
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-more"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-more")));
        const QString hide = QStringLiteral("Hide floating meeting controls");
        SEAT_DO(*m_teacher, waitSees(hide));
        QList<Node> menu;
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) {
            menu = within(QStringLiteral("Tandro menu"));
            return std::any_of(menu.cbegin(), menu.cend(), showingNamed(hide));
        }), qPrintable(QStringLiteral("the menu's rows are not read: ") + said()));
        QStringList rows;
        for (const Node &n : menu) {
            if (n.showing() && !n.name.isEmpty() && n.role != QLatin1String("label"))
                rows.append(n.role + QLatin1Char(':') + n.name);
        }
        for (const QString &row : {QStringLiteral("menu item:") + hide, QStringLiteral("menu item:Share computer sound"),
                                   QStringLiteral("menu item:Optimize for video sharing")})
            QVERIFY2(rows.contains(row), qPrintable(row + QStringLiteral(" is not read; the menu reads ") + rows.join(QStringLiteral(" | "))));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(hide));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) { return shown(hide).isEmpty(); }),
                 qPrintable(QStringLiteral("the closed menu's rows are still read: ") + said()));
        QString unread;
        QVERIFY2((unread = tickUnread(*m_teacher, QStringLiteral("barTool-more"), QStringLiteral("menuRow-optimize"),
                                      QStringLiteral("Optimize for video sharing"), false)).isEmpty(), qPrintable(unread));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(hide));
    }

    // The student watching the share reads the tick of its View Options' zoom.
    void theViewersOptionsReadTheirTick()
    {
        QString unread;
        QVERIFY2((unread = tickUnread(*m_student, QStringLiteral("viewOptionsPill"),
                                      QStringLiteral("viewOption:100% (Original size)"),
                                      QStringLiteral("100% (Original size)"), false)).isEmpty(), qPrintable(unread));
    }

    // Annotating the share, the teacher's toolbar's More card reads its tick.
    void theAnnotationCardReadsItsTick()
    {
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-annotate"), 20000));
        const QString row = QStringLiteral("Hide floating annotation button");
        QString unread;
        QVERIFY2((unread = tickUnread(*m_teacher, QStringLiteral("annCell:more"), QStringLiteral("annRow:") + row, row,
                                      false)).isEmpty(), qPrintable(unread));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsReaderTree)
#include "tst_seats_reader_tree.moc"
