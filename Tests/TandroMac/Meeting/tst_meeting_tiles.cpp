// The tile rules as tables of participant sets, and the keyed tile list a gallery draws from.
#include "IdsOf.h"
#include "LocalVideoTrack.h"
#include "MtTileList.h"
#include "MtTiles.h"
#include "MtVideoSource.h"
#include "TestEnv.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using tandro::room::ConnectionQuality;

namespace {

// Seconds must stay within 0 to 59, as QTime is invalid beyond that. UTC keeps the order free of
// local clock changes.
QDateTime at(int second)
{
    return QDateTime(QDate(2026, 12, 19), QTime(9, 0, second), Qt::UTC);
}

// "C@3" joined at second 3; "A" without a join time.
QList<MtTiles::Joiner> joiners(const QStringList &specs)
{
    QList<MtTiles::Joiner> out;
    for (const QString &s : specs) {
        const QStringList parts = s.split(u'@');
        MtTiles::Joiner j;
        j.identity = parts.at(0);
        // Without an "@" part joinedAt stays unset, which is how the tables express an unknown
        // join time.
        if (parts.size() > 1)
            j.joinedAt = at(parts.at(1).toInt());
        out.append(j);
    }
    return out;
}

// Makes screen tiles in the given order. The id is the identity plus the suffix, so a person's
// share never has the same id as the person's own tile.
QList<MtTileModel> shareTiles(const QStringList &ids)
{
    QList<MtTileModel> out;
    for (const QString &id : ids) {
        MtTileModel t;
        t.id = id + MtTileModel::kScreenSuffix;
        t.identity = id;
        t.isScreen = true;
        out.append(t);
    }
    return out;
}

// A person's tile, named after its id unless a name is given. The other fields stay at their
// defaults, so two calls with the same arguments describe an unchanged tile.
MtTileModel tile(const QString &id, const QString &name = {})
{
    MtTileModel t;
    t.id = id;
    t.identity = id;
    t.name = name.isEmpty() ? id : name;
    return t;
}

} // namespace

// The first slots check the pure rules in MtTiles on small tables; the list slots then check which
// model signals MtTileList sends when setTiles gets a new state.
class TstMeetingTiles : public QObject
{
    Q_OBJECT

private slots:
    void stageOrder_data()
    {
        QTest::addColumn<QStringList>("people");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty room") << QStringList{} << QStringList{};
        // Joined at 5, 9 and 1, so C comes first, then A, then B.
        QTest::newRow("join order, not names") << QStringList{"A@5", "B@9", "C@1"} << QStringList{"C", "A", "B"};
        // Equal join times need a tie-break, or the two tiles could swap places between updates.
        QTest::newRow("same time by identity") << QStringList{"b@4", "a@4", "c@2"} << QStringList{"c", "a", "b"};
        // People without a join time come before everyone who has one, and are ordered by identity
        // among themselves.
        QTest::newRow("no join time first") << QStringList{"Z@1", "Y", "X"} << QStringList{"X", "Y", "Z"};
    }
    void stageOrder()
    {
        QFETCH(QStringList, people);
        QFETCH(QStringList, shown);
        const auto list = joiners(people);
        QStringList got;
        // stageOrder returns positions in the list, not people, so list must stay unchanged while
        // they are used.
        for (int i : MtTiles::stageOrder(list))
            got.append(list[i].identity);
        QCOMPARE(got, shown);
    }

    void shareOrder_data()
    {
        QTest::addColumn<QStringList>("old");
        QTest::addColumn<QStringList>("now");
        QTest::addColumn<QStringList>("shown");
        // Old is what was shown before, now is who shares at present in arbitrary order. A and B
        // keep their places and C is appended.
        QTest::newRow("a newer share goes last") << QStringList{"A", "B"} << QStringList{"C", "B", "A"}
                                                 << QStringList{"A", "B", "C"};
        QTest::newRow("the older one stops") << QStringList{"A", "B", "C"} << QStringList{"C", "B"}
                                             << QStringList{"B", "C"};
        // M was there already and stays in front although K sorts before it; only the newcomers K
        // and Z are ordered by id.
        QTest::newRow("two new ones by id") << QStringList{"M"} << QStringList{"Z", "M", "K"}
                                            << QStringList{"M", "K", "Z"};
        QTest::newRow("kept order beats id") << QStringList{"B", "A"} << QStringList{"A", "B"}
                                             << QStringList{"B", "A"};
    }
    void shareOrder()
    {
        QFETCH(QStringList, old);
        QFETCH(QStringList, now);
        QFETCH(QStringList, shown);
        QStringList oldIds;
        // The previous order is passed as full tile ids, so the suffix is needed for them to match
        // the share tiles.
        for (const QString &o : old)
            oldIds.append(o + MtTileModel::kScreenSuffix);
        QStringList want;
        for (const QString &s : shown)
            want.append(s + MtTileModel::kScreenSuffix);
        QCOMPARE(idsOf(MtTiles::sortShares(shareTiles(now), oldIds)), want);
    }

    void activeSpeaker_data()
    {
        QTest::addColumn<QStringList>("speaking");
        QTest::addColumn<bool>("selfLive");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("lead");
        // Speaking runs from loudest to quietest, and the first one left leads. The local identity
        // "me" is reported under the key "__self__". Expected keys are written sorted, with the
        // underscore before lower-case letters.
        QTest::newRow("loudest remote leads") << QStringList{"bea", "me", "cy"} << true
                                              << QStringList{"__self__", "bea", "cy"} << "bea";
        QTest::newRow("own voice while live") << QStringList{"me", "bea"} << true << QStringList{"__self__", "bea"}
                                              << "__self__";
        // While muted, the local person is removed from the keys as well, so the lead passes to
        // bea, the next in the list.
        QTest::newRow("muted self never leads") << QStringList{"me", "bea"} << false << QStringList{"bea"} << "bea";
        // The self key itself is filtered too when it comes in as an identity, which leaves no
        // keys and an empty lead.
        QTest::newRow("literal self key muted") << QStringList{"__self__"} << false << QStringList{} << "";
        QTest::newRow("nobody") << QStringList{} << true << QStringList{} << "";
    }
    void activeSpeaker()
    {
        QFETCH(QStringList, speaking);
        QFETCH(bool, selfLive);
        QFETCH(QStringList, keys);
        QFETCH(QString, lead);
        const MtTiles::Speakers s = MtTiles::speakerKeys(speaking, QStringLiteral("me"), selfLive);
        QStringList got(s.keys.cbegin(), s.keys.cend());
        // Sorted so that the comparison does not depend on the order of the keys; the lead is
        // checked on its own.
        got.sort();
        QCOMPARE(got, keys);
        QCOMPARE(s.lead, lead);
    }

    void shownShare_data()
    {
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("key");
        // A leftover pick does not matter when there is no share: the key is empty.
        QTest::newRow("nobody shares") << QStringList{} << "A|screen" << "";
        // Newest means last in the tile list, so this relies on the order that sortShares keeps.
        QTest::newRow("the newest") << QStringList{"A", "B"} << "" << "B|screen";
        QTest::newRow("the picked one") << QStringList{"A", "B"} << "A|screen" << "A|screen";
        // A is no longer among the shares, so the choice falls back to the last one, C, and not to
        // the first.
        QTest::newRow("a picked share that ended") << QStringList{"B", "C"} << "A|screen" << "C|screen";
    }
    void shownShare()
    {
        QFETCH(QStringList, shares);
        QFETCH(QString, picked);
        QFETCH(QString, key);
        // Two tiles that are no screens come first. A's own tile must not be taken for A's share,
        // nor count when nobody shares.
        QList<MtTileModel> tiles{tile(MtTileModel::kSelfId), tile(QStringLiteral("A"))};
        tiles.append(shareTiles(shares));
        QCOMPARE(MtTiles::shareKey(tiles, picked), key);
    }

    void qualityAndAspect_data()
    {
        // The enum travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("level");
        QTest::newRow("unknown") << int(ConnectionQuality::Unknown) << 0;
        // Lost and poor share level 1, while 0 is kept for an unknown quality, so a lost
        // connection does not look like one not yet measured.
        QTest::newRow("lost") << int(ConnectionQuality::Lost) << 1;
        QTest::newRow("poor") << int(ConnectionQuality::Poor) << 1;
        QTest::newRow("good") << int(ConnectionQuality::Good) << 2;
        QTest::newRow("excellent") << int(ConnectionQuality::Excellent) << 3;
    }
    void qualityAndAspect()
    {
        QFETCH(int, quality);
        QFETCH(int, level);
        QCOMPARE(MtTiles::qualityLevel(ConnectionQuality(quality)), level);
        QCOMPARE(MtTiles::aspect({640, 480}), 4.0 / 3.0);
        // A size with no width, or a default one, gives 16:9, so a tile has a usable shape before
        // its first frame and nothing is divided by zero.
        QCOMPARE(MtTiles::aspect({0, 480}), 16.0 / 9.0);
        QCOMPARE(MtTiles::aspect({}), 16.0 / 9.0);
    }

    void listRolesAreTheTileFields()
    {
        MtTileList list;
        QStringList names;
        for (const QByteArray &n : list.roleNames())
            names.append(QString::fromLatin1(n));
        // roleNames is a hash without a fixed order, hence the sort. The comparison is exact:
        // adding, removing or renaming a role has to be reflected here, because views bind to
        // these names.
        names.sort();
        QCOMPARE(names, (QStringList{"aspect", "hasVideo", "id", "identity", "isScreen", "isSelf", "micOn", "name",
                                     "paused", "quality", "speaking", "track"}));
    }

    void listReportsMovesNotResets()
    {
        MtTileList list;
        // Checks the model's indexes and signals at each change and reports a breach as a test
        // failure.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first fill happens before the spies exist, so its signals are not counted.
        list.setTiles({tile("__self__"), tile("a"), tile("b"), tile("c")});
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        // From self, a, b, c to self, c, a, d: b is removed, c moves above a, and d is inserted at
        // the end. One signal of each kind is enough.
        list.setTiles({tile("__self__"), tile("c"), tile("a"), tile("d")});
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(inserted.size(), 1);
        // Tiles that only change place keep their contents, so no data change may be reported for
        // them.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(idsOf(list.tiles()), (QStringList{"__self__", "c", "a", "d"}));
    }

    void fullGalleryRedrawsOneRoleOfOneTile()
    {
        MtTileList list;
        QList<MtTileModel> tiles;
        for (int i = 0; i < 49; ++i)
            tiles.append(tile(QStringLiteral("p%1").arg(i)));
        list.setTiles(tiles);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy structure(&list, &QAbstractItemModel::layoutChanged);
        // One field of one tile differs; the other 48 are equal and must stay silent.
        tiles[17].speaking = true;
        list.setTiles(tiles);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 17);
        // The third argument of dataChanged lists the roles. An empty list would mean that all
        // roles changed and make the view read the whole tile again.
        QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{MtTileList::SpeakingRole});
        QCOMPARE(structure.size(), 0);
        list.setTiles(tiles);
        // Setting the same tiles again adds nothing: the count is still the one from before.
        QCOMPARE(changed.size(), 1);
    }

    void trackRoleIsAVideoSourceOrNull()
    {
        MtTileList list;
        MtTileModel t = tile(QStringLiteral("a"));
        list.setTiles({t});
        const QModelIndex row = list.index(0);
        // Without a track the role still holds a null object pointer that a view can test.
        QCOMPARE(list.data(row, MtTileList::TrackRole).value<QObject *>(), nullptr);
        t.track = std::shared_ptr<tandro::room::VideoTrack>(
            tandro::room::LocalVideoTrack::createBufferTrack(QStringLiteral("camera"), tandro::room::TrackSource::Camera,
                                                             {640, 360}, 30));
        // Created after the first fill, so only the arrival of the track is counted.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        list.setTiles({t});
        // The row index taken earlier stays usable because the tile keeps its id and is updated in
        // place. The cast gives null both for a missing object and for one of another type, and
        // the next line catches either.
        auto *source = qobject_cast<MtVideoSource *>(list.data(row, MtTileList::TrackRole).value<QObject *>());
        QVERIFY(source);
        // The source wraps the very track of the tile, not a copy.
        QCOMPARE(source->track(), t.track);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{MtTileList::TrackRole});
    }
};

TANDRO_TEST_MAIN(TstMeetingTiles)
#include "tst_meeting_tiles.moc"
