/*
 * Checks the room key pair a service keeps in its database: it is created on first request, found
 * again later, exported to a file and used to sign tokens. ServiceRoomKeys::ensure() both creates
 * and loads the pair, so the tests call it repeatedly and compare keys. The file written by
 * writeFile() is read back as JSON, and its secret must verify a token that mint() signed from the
 * pair in memory.
 */
#include "RoomToken.h"
#include "ServiceDb.h"
#include "ServiceRoomKeys.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestServiceRoomKeys : public QObject
{
    Q_OBJECT

private slots:
    void pairIsMadeOncePerDatabase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.sqlite"));
        QString first;
        {
            // The inner scope destroys this connection before the file is reopened, so the later
            // match has to come from what was stored on disk.
            ServiceDb db;
            QVERIFY(db.open(file));
            const auto keys = ServiceRoomKeys::ensure(db);
            QVERIFY(keys);
            first = keys->key();
            QVERIFY(first.startsWith(QLatin1String("API")));
            QCOMPARE(ServiceRoomKeys::ensure(db)->key(), first);
        }
        ServiceDb again;
        QVERIFY(again.open(file));
        QCOMPARE(ServiceRoomKeys::ensure(again)->key(), first);

        // A second file in the same directory must get its own pair, which rules out a key that is
        // fixed or shared by the process.
        ServiceDb other;
        QVERIFY(other.open(dir.filePath(QStringLiteral("b.sqlite"))));
        QVERIFY(ServiceRoomKeys::ensure(other)->key() != first);
    }

    void keysFileIsOwnerOnlyAndSignsTokens()
    {
        QTemporaryDir dir;
        ServiceDb db;
        QVERIFY(db.open(QStringLiteral(":memory:")));
        const auto keys = ServiceRoomKeys::ensure(db);
        QVERIFY(keys);
        const QString path = dir.filePath(QStringLiteral("room-keys.json"));
        // The target already exists with old content and is readable by others. A write that kept
        // the existing mode would fail the permission check below.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        stale.close();

        QString error;
        QVERIFY2(keys->writeFile(path, &error), qPrintable(error));
        // Qt on Unix reports the User flags for whoever runs the process as well as the Owner
        // flags, so an owner-only file shows both pairs here.
        QCOMPARE(QFile::permissions(path),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject pair = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(pair.value(QStringLiteral("key")).toString(), keys->key());
        const QByteArray secret = pair.value(QStringLiteral("secret")).toString().toUtf8();
        QVERIFY(secret.size() >= 32);

        tandro::room::RoomGrants grants;
        grants.room = QStringLiteral("math-7");
        const QString token = keys->mint(QStringLiteral("u-1"), QStringLiteral("Ada"), grants, {}, 600);
        const auto claims = tandro::room::RoomToken::verify(token, {{keys->key(), secret}}, QStringLiteral("math-7"),
                                                            QDateTime::currentDateTimeUtc());
        QVERIFY(claims);
        QCOMPARE(claims->name, QStringLiteral("Ada"));
    }

    void unwritablePathIsReported()
    {
        ServiceDb db;
        QVERIFY(db.open(QStringLiteral(":memory:")));
        QString error;
        QVERIFY(!ServiceRoomKeys::ensure(db)->writeFile(QStringLiteral("/nonexistent-dir/keys.json"), &error));
        QVERIFY(!error.isEmpty());
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceRoomKeys)
#include "tst_service_room_keys.moc"
