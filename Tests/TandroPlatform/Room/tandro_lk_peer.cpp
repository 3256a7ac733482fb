// The C++ room session as a process, for the interop tests next to LiveKit's own clients.
// usage: tandro-lk-peer <ws url> <token>
// Prints one JSON object per event on stdout; reads one JSON command per line on stdin:
// {"cmd":"send","text":…,"topic":…,"to":[identities],"reliable":bool} or {"cmd":"leave"}.

#include "LkRoom.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

using tandro::livekit::LkRoom;

namespace {
// Compact JSON holds no raw line breaks, since those inside strings are escaped, so a reader can
// split the output on newlines and parse each line by itself.
void emitEvent(const QJsonObject &o)
{
    std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    // When stdout is a pipe it is block-buffered, so without the flush a test waiting for an event
    // could wait until the buffer fills or the process exits.
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The exit status tells the outcomes apart: 2 for wrong usage, 1 when the room reports
    // failure, 0 after a disconnect, a leave command or the end of input.
    if (argc != 3) {
        std::fputs("usage: tandro-lk-peer <ws url> <token>\n", stderr);
        return 2;
    }
    LkRoom room;
    QObject::connect(&room, &LkRoom::joined, [&] {
        emitEvent({{"event", "joined"}, {"ms", double(room.joinTimeMs())}});
    });
    // Only the text is passed on; the error code is dropped, so a test can tell failures apart by
    // their wording alone.
    QObject::connect(&room, &LkRoom::failed, [&](LkRoom::ErrorCode, const QString &text) {
        emitEvent({{"event", "failed"}, {"text", text}});
        app.exit(1);
    });
    QObject::connect(&room, &LkRoom::participantJoined, [](const LkRoom::Participant &p) {
        emitEvent({{"event", "participantJoined"}, {"identity", p.identity}, {"sid", p.sid}});
    });
    QObject::connect(&room, &LkRoom::participantLeft, [](const LkRoom::Participant &p) {
        emitEvent({{"event", "participantLeft"}, {"identity", p.identity}, {"sid", p.sid}});
    });
    QObject::connect(&room, &LkRoom::dataReceived,
                     [](const QString &from, const QString &topic, const QByteArray &payload, bool reliable) {
                         // The payload is decoded as UTF-8 text, so bytes that are not valid UTF-8
                         // come out as replacement characters rather than as sent.
                         emitEvent({{"event", "data"},
                                    {"from", from},
                                    {"topic", topic},
                                    {"text", QString::fromUtf8(payload)},
                                    {"reliable", reliable}});
                     });
    QObject::connect(&room, &LkRoom::reconnecting, [] { emitEvent({{"event", "reconnecting"}}); });
    QObject::connect(&room, &LkRoom::reconnected, [] { emitEvent({{"event", "reconnected"}}); });
    QObject::connect(&room, &LkRoom::disconnected, [&](const QString &reason) {
        emitEvent({{"event", "disconnected"}, {"reason", reason}});
        app.exit(0);
    });

    // Malformed JSON parses to an empty object, whose command name is empty and matches neither
    // branch, so such a line is dropped without an event.
    auto run = [&](const std::string &line) {
        const QJsonObject cmd = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QString what = cmd.value("cmd").toString();
        if (what == QLatin1String("send")) {
            QStringList to;
            for (const auto &v : cmd.value("to").toArray())
                to << v.toString();
            // Absent fields fall back to defaults: empty text and topic, no listed recipients, and
            // reliable delivery. The boolean result becomes "ok" in the "sent" event.
            const bool ok = room.publishData(cmd.value("text").toString().toUtf8(), cmd.value("topic").toString(), to,
                                             cmd.value("reliable").toBool(true));
            emitEvent({{"event", "sent"}, {"ok", ok}});
        } else if (what == QLatin1String("leave")) {
            room.disconnectFrom();
            emitEvent({{"event", "left"}});
            // exit() only tells the event loop to end; this lambda still returns normally to the
            // input handler first.
            app.exit(0);
        }
    };
    // Commands arrive through the event loop, so they run on the main thread between other events
    // instead of blocking it while no input is there.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        // std::cin may hold more than one line per wake-up.
        std::string line;
        do {
            // End of input leaves the room like the command does but prints no "left" event, so a
            // parent can stop the process by closing the pipe.
            if (!std::getline(std::cin, line)) {
                room.disconnectFrom();
                app.exit(0);
                return;
            }
            run(line);
        } while (std::cin.rdbuf()->in_avail() > 0);
    });
    // Connecting comes after every handler is attached, so no event of the session can be emitted
    // unheard.
    room.connectTo(QUrl(QString::fromLocal8Bit(argv[1])), QString::fromLocal8Bit(argv[2]));
    return app.exec();
}
