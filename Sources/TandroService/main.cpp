// tandro-service --port N --db FILE [--seed demo|FILE] [--room-keys-file PATH] [--room-url ws://…]: the stand-in
// service on loopback. Its join links carry TANDRO_WEB_BASE, the web address the app is given too.

#include "MediaPlayer.h"
#include "ServiceMeetingJoin.h"
#include "ServiceRecordingsCloud.h"
#include "ServiceRoomApi.h"
#include "ServiceRoomLink.h"
#include "ServiceRoomKeys.h"
#include "TandroService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <QTextStream>

#include <clocale>

namespace {

QString seedPath(const QString &name)
{
    if (QFileInfo(name).isFile())
        return name;
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {appDir + QStringLiteral("/seed/%1.json").arg(name),
                                     appDir + QStringLiteral("/../share/tandro/seed/%1.json").arg(name)}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return name;
}

constexpr int kDemoClipSeconds = 6;

// The demo recordings get a short clip made once in `folder`; it is written under a temporary
// name first, so a run stopped half-way leaves no broken clip behind.
bool provideMedia(TandroService &service, const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make ") + folder;
        return false;
    }
    const QString clip = QDir(folder).filePath(QStringLiteral("demo-720p.mp4"));
    if (!QFileInfo(clip).isFile()) {
        const QString part = clip + QStringLiteral(".part");
        QFile::remove(part);
        if (!tandro::playback::writeTestClip(part, kDemoClipSeconds, 1280, 720, error) || !QFile::rename(part, clip)) {
            QFile::remove(part);
            return false;
        }
    }
    // The clip is hashed once for every recording that shows it, and such a recording's length is
    // the clip's, so the list says what the player plays.
    QSqlQuery q = service.db().query(QStringLiteral("SELECT id FROM recordings WHERE id NOT IN (SELECT id FROM recording_media)"));
    QByteArray digest;
    QStringList given;
    while (q.next()) {
        if (digest.isEmpty())
            digest = ServiceRecordingsCloud::fileDigest(clip);
        ServiceRecordingsCloud::setMedia(service, q.value(0).toString(), clip, digest);
        given << q.value(0).toString();
    }
    for (const QString &id : given)
        service.db().exec(QStringLiteral("UPDATE recordings SET durationSec = ? WHERE id = ?"), {kDemoClipSeconds, id});
    // Media of an older database gets its digest now.
    QSqlQuery old = service.db().query(QStringLiteral("SELECT id, filePath FROM recording_media WHERE sha256 = ''"));
    QList<QPair<QString, QString>> undigested;
    while (old.next())
        undigested.append({old.value(0).toString(), old.value(1).toString()});
    for (const auto &[id, path] : undigested)
        ServiceRecordingsCloud::setMedia(service, id, path);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The C library's numbers stay in the C locale's notation whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("tandro-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The stand-in for Tandro's REST API, on loopback."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0 picks one)."), QStringLiteral("N"),
                      QStringLiteral("0")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("SQLite database file."), QStringLiteral("FILE"),
                      QStringLiteral(":memory:")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed name or file, e.g. demo."), QStringLiteral("SEED")});
    parser.addOption({QStringLiteral("room-keys-file"),
                      QStringLiteral("Write the media-room key pair here (mode 0600) for the room server."),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("room-url"),
                      QStringLiteral("The room server's address that grants carry (ws:// or wss://)."),
                      QStringLiteral("URL")});
    parser.addOption({QStringLiteral("media-dir"),
                      QStringLiteral("Where the demo recordings' clip is made once (default: beside the database file)."),
                      QStringLiteral("DIR")});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    bool portOk = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "tandro-service: --port needs a number from 0 to 65535\n";
        return 2;
    }

    TandroService service;
    service.setWebBase(qEnvironmentVariable("TANDRO_WEB_BASE"));
    QString error;
    if (!service.open(parser.value(QStringLiteral("db")), &error)) {
        err << "tandro-service: cannot open the database: " << error << '\n';
        return 1;
    }
    if (parser.isSet(QStringLiteral("seed")) && !service.seed(seedPath(parser.value(QStringLiteral("seed"))), &error)) {
        err << "tandro-service: " << error << '\n';
        return 1;
    }
    const QString db = parser.value(QStringLiteral("db"));
    const QString mediaDir = parser.isSet(QStringLiteral("media-dir")) ? parser.value(QStringLiteral("media-dir"))
                             : db != u":memory:" ? QFileInfo(db).absoluteDir().filePath(QStringLiteral("recordings-media"))
                                                 : QString();
    if (!mediaDir.isEmpty() && !provideMedia(service, mediaDir, &error))
        err << "tandro-service: the recordings have no media: " << error << '\n';
    const auto roomKeys = ServiceRoomKeys::ensure(service.db());
    if (!roomKeys) {
        err << "tandro-service: cannot make the media-room key pair\n";
        return 1;
    }
    if (parser.isSet(QStringLiteral("room-keys-file")) &&
        !roomKeys->writeFile(parser.value(QStringLiteral("room-keys-file")), &error)) {
        err << "tandro-service: cannot write the room keys file: " << error << '\n';
        return 1;
    }
    if (parser.isSet(QStringLiteral("room-url"))) {
        const QString roomUrl = parser.value(QStringLiteral("room-url"));
        if (!roomUrl.startsWith(QLatin1String("ws://")) && !roomUrl.startsWith(QLatin1String("wss://"))) {
            err << "tandro-service: --room-url needs a ws:// or wss:// address\n";
            return 2;
        }
        auto *api = new ServiceRoomApi(QUrl(roomUrl), *roomKeys, &app);
        ServiceMeetingJoin::setRoomLink(service, ServiceRoomLink::make(roomUrl, api));
    }
    if (service.listen(static_cast<quint16>(port)) == 0) {
        err << "tandro-service: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    out << "tandro-service: listening on " << service.baseUrl() << Qt::endl;
    return QCoreApplication::exec();
}
