// A teacher plays one of their recordings as a person does: the list says how long it is, the
// player's stage shows the play button and the bar over the picture, the bar plays, changes the
// speed and the volume, the owner's head row has More and Share, and Rename's field takes the
// keys; a narrow card keeps its buttons; the Trash asks before it deletes for good.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

class TestSeatsRecordingPlayer : public SeatClassTest
{
    Q_OBJECT

    static constexpr auto kRow = "recAsset_rec-physics-0412";

private slots:
    void init() { QVERIFY2(teacherSignedIn(), qPrintable(m_teacher ? m_teacher->error() : QString())); }

    // The list gives the recording the length of what it plays.
    void theListSaysHowLongItIs()
    {
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-2"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QLatin1String(kRow), 20000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Year 9 Physics: Forces and Motion"), 10000, QLatin1String(kRow)));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("00:06"), 10000, QLatin1String(kRow)));
    }

    void theBarPlaysOverThePicture()
    {
        // On its title: the card's middle holds its Delete button.
        const QRect card = m_teacher->screenRect(QLatin1String(kRow));
        SEAT_DO(*m_teacher, clickPoint(QLatin1String(kRow), QPointF(card.x() + 80, card.y() + 36), 10000));
        // It plays as it opens; once the clip has played, the play button is on the picture and
        // the bar's time stands at the end.
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("recPlayOverlay"), 30000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("0:06 / 0:06"), 20000, QStringLiteral("recBar")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Share"), 10000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("recMore"), 10000));

        // The speed is chosen from the bar's menu and its button says it at once.
        SEAT_DO(*m_teacher, click(QStringLiteral("recSpeed"), 10000));
        SEAT_DO(*m_teacher, click(QStringLiteral("recSpeed:2x"), 10000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("2x"), 10000, QStringLiteral("recSpeed")));

        // Play from the picture's button: it plays from the start and ends again, at twice the speed.
        SEAT_DO(*m_teacher, click(QStringLiteral("recPlayOverlay"), 10000));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("0:06 / 0:06"), 10000, QStringLiteral("recBar")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("recPlayOverlay"), 15000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("0:06 / 0:06"), 10000, QStringLiteral("recBar")));

        // The volume button opens its panel; its mute button mutes, and the bar shows it.
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("recVolume"), 10000));
        const auto volumeIcon = [this] { return m_teacher->screen().copy(m_teacher->screenRect(QStringLiteral("recVolume"))); };
        const QImage loud = volumeIcon();
        SEAT_DO(*m_teacher, click(QStringLiteral("recVolume"), 10000));
        SEAT_DO(*m_teacher, click(QStringLiteral("recMute"), 10000));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("recVolumePanel"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(volumeIcon() != loud, 10000);

        // The owner's More menu offers the page in the browser.
        SEAT_DO(*m_teacher, click(QStringLiteral("recMore"), 10000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Open in browser"), 10000));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Open in browser"), 10000));

        // Rename gives its field the keyboard as it opens: what is typed next is the new name.
        SEAT_DO(*m_teacher, click(QStringLiteral("recRename"), 10000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("recRenameText"), 10000));
        SEAT_DO(*m_teacher, typeText(QStringLiteral("Forces, part two")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Forces, part two"), 10000, QStringLiteral("recRenameText")));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("recRenamePanel"), 10000));

        // The small floating window, and Escape back to the normal one: the window is made anew
        // for the on-top hint and must keep the keyboard.
        const QString title = QStringLiteral("Year 9 Physics: Forces and Motion");
        const QRect normal = m_teacher->windowTitled(title);
        QVERIFY2(normal.width() > 500, qPrintable(QStringLiteral("the player stands at %1 px wide").arg(normal.width())));
        SEAT_DO(*m_teacher, click(QStringLiteral("recMini"), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_teacher->windowTitled(title).width() <= 400, 10000);
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QTRY_VERIFY2_WITH_TIMEOUT(m_teacher->windowTitled(title).width() == normal.width(),
                                  qPrintable(QStringLiteral("Escape left the small window at %1 px")
                                                 .arg(m_teacher->windowTitled(title).width())),
                                  10000);
        // Closed as its close box would: without a window manager nothing else brings the main
        // window back over it.
        SEAT_DO(*m_teacher, closeWindow(title));
    }

    // With the Activity Center docked beside it, the card is narrow: its details and trash
    // buttons stay in reach beside the picture, and the host's name gives way instead.
    void aNarrowCardKeepsItsButtons()
    {
        const QString details = QStringLiteral("recAssetDetails_rec-physics-0412");
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-2"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QLatin1String(kRow), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("bell"), 10000));
        // The panel's head may lie under the reminder of the coming class: wait for the card instead.
        bool narrow = false;
        for (int i = 0; i < 100 && !narrow; ++i) {
            narrow = m_teacher->screenRect(QLatin1String(kRow)).width() < 500;
            if (!narrow)
                QTest::qWait(100);
        }
        // Seen, not only clickable: the picture beside it takes no clicks but hides what it covers.
        const bool reached = m_teacher->waitSees(QStringLiteral("View details"), 10000, QLatin1String(kRow)) &&
                             m_teacher->waitReachable(details, 10000) &&
                             m_teacher->waitReachable(QStringLiteral("recDelete_rec-physics-0412"), 10000);
        const QString why = m_teacher->error() + QStringLiteral("; ") + m_teacher->grab(QStringLiteral("narrow-card"));
        SEAT_DO(*m_teacher, click(QStringLiteral("bell"), 10000));
        QVERIFY2(narrow, "the Activity Center left the card its full width");
        QVERIFY2(reached, qPrintable(why));
    }

    // Delete forever asks in a popover: Escape backs out and keeps the recording in the Trash,
    // Recover brings it back, and only the popover's own Delete forever removes it. Last, as it
    // takes the demo's recording away.
    void theTrashAsksBeforeDeletingForGood()
    {
        Seat &t = *m_teacher;
        const QString question = QStringLiteral("Delete this recording for good? This cannot be undone.");
        const QString trashRow = QStringLiteral("recTrashRow_rec-physics-0412");
        SEAT_DO(t, click(QStringLiteral("railItem-2"), 20000));
        SEAT_DO(t, waitReachable(QLatin1String(kRow), 20000));
        // The reminder of the coming class hangs over the rows' trailing buttons.
        if (t.shown(QStringLiteral("reminderDismiss")))
            SEAT_DO(t, click(QStringLiteral("reminderDismiss"), 10000));
        SEAT_DO(t, click(QStringLiteral("recDelete_rec-physics-0412"), 10000));
        SEAT_DO(t, click(QStringLiteral("recTrashNav"), 10000));
        SEAT_DO(t, waitSees(QStringLiteral("Year 9 Physics: Forces and Motion"), 15000, trashRow));

        SEAT_DO(t, click(QStringLiteral("recForever_rec-physics-0412"), 10000));
        SEAT_DO(t, waitSees(question, 10000));
        SEAT_DO(t, key(QStringLiteral("Escape")));
        SEAT_DO(t, waitSeesNot(question, 10000));
        SEAT_DO(t, waitSees(QStringLiteral("Recover"), 10000, trashRow));

        SEAT_DO(t, click(QStringLiteral("recRecover_rec-physics-0412"), 10000));
        SEAT_DO(t, waitSees(QStringLiteral("Trash is empty"), 15000));
        SEAT_DO(t, click(QStringLiteral("railItem-2"), 10000));
        SEAT_DO(t, click(QStringLiteral("recNav10"), 10000));
        SEAT_DO(t, waitSees(QStringLiteral("Year 9 Physics: Forces and Motion"), 15000, QLatin1String(kRow)));

        SEAT_DO(t, click(QStringLiteral("recDelete_rec-physics-0412"), 10000));
        SEAT_DO(t, click(QStringLiteral("recTrashNav"), 10000));
        SEAT_DO(t, click(QStringLiteral("recForever_rec-physics-0412"), 15000));
        SEAT_DO(t, click(QStringLiteral("recForeverYes_rec-physics-0412"), 10000));
        SEAT_DO(t, waitSees(QStringLiteral("Trash is empty"), 15000));
        SEAT_DO(t, waitSeesNot(question, 10000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsRecordingPlayer)
#include "tst_seats_recording_player.moc"
