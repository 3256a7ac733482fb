#include "AppState.h"
#include "SettingsStore.h"
#include "PgRecHub.h"
#include "RecOpens.h"
#include "TestEnv.h"

#include <QTest>

// Screenshot mode sets in before anything reads it.
[[maybe_unused]] static const bool g_shot = (qputenv("TDX_SHOT", "1"), true);

// In screenshot mode the page shows the sample recordings and an empty Trash, and never
// reports the service as out of reach.
class TestRecShot : public QObject
{
    Q_OBJECT

private slots:
    void samples()
    {
        RecOpens opens;
        PgRecHub hub(opens, AppState::shared(), SettingsStore::shared());
        hub.appear();
        QVERIFY(hub.loaded());
        QCOMPARE(hub.error(), QString());
        QCOMPARE(hub.rows().size(), 4);
        QCOMPARE(hub.shownModel()->count(), 4);
        hub.setChip(1);
        QCOMPARE(hub.visibleRows().size(), 3);
        hub.setNav(2);
        QVERIFY(hub.trashLoaded());
        QVERIFY(hub.trashItems().isEmpty());
        QCOMPARE(hub.busy(), 0);
    }
};

TANDRO_TEST_MAIN(TestRecShot)
#include "tst_rec_shot.moc"
