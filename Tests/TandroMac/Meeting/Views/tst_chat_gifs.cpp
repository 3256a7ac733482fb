// The chat's GIFs: the search model against the stand-in and against a server that answers when
// the test says (stale and abandoned searches), the answer's rules, which addresses may be
// fetched, the size, frame and pixel caps, the still setting, and the guest's GIF test.
#include "Api.h"
#include "MtChatGifs.h"
#include "MtChatRich.h"
#include "MtGifFetch.h"
#include "MtGifImage.h"
#include "MtGifSearch.h"
#include "ServiceGifs.h"
#include "SettingsStore.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// An HTTP server on loopback that holds each request until the test answers it.
class HeldServer : public QObject
{
public:
    // Listens with no port given, so the system picks a free one and origin() has to be read after
    // this. Each readyRead counts as one request and fills targets, held and requests within one
    // slot call. A test that sees held grow can therefore use the same index in all three lists.
    HeldServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *c = m_server.nextPendingConnection()) {
                ++connections;
                connect(c, &QTcpSocket::readyRead, c, [this, c] {
                    const QByteArray head = c->readAll();
                    // The request line splits on spaces, so "GET /v1/gifs/search?q=first HTTP/1.1"
                    // gives "/v1/gifs/search?q=first" at position 1. A line without a second word
                    // gives an empty target rather than an assertion.
                    const QList<QByteArray> line = head.left(head.indexOf('\r')).split(' ');
                    targets.append(line.value(1));
                    held.append(c);
                    requests.append(head);
                });
            }
        });
    }
    // Has no trailing slash and no "/v1". Callers append "/v1" to make an API base, or "/media/…"
    // to make a GIF address.
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Answers the i-th held request; `i` must be a valid index into held. Each header line in
    // `extra` must end in "\r\n" itself, as it is pasted ahead of the computed Content-Length.
    void answer(int i, int status, const QByteArray &body, const QByteArray &extra = {})
    {
        QTcpSocket *c = held.at(i);
        c->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" + extra +
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closing this way first sends what is still waiting to be written, so the body is not cut
        // off. The tests also use the resulting unconnected state as the sign that an answer has
        // gone out.
        c->disconnectFromHost();
    }

    // Counted on connect, before any request is read, so zero means that nobody even opened a
    // socket.
    int connections = 0;
    QList<QByteArray> targets;
    QList<QByteArray> requests;
    // The sockets are children of m_server and die with it. These pointers are good only while the
    // HeldServer lives.
    QList<QTcpSocket *> held;

private:
    QTcpServer m_server;
};

// Builds a search answer with one item per title. The title goes into the address unescaped, so it
// must be plain path text. No preview is given, which makes parse() fall back to the url for it.
QByteArray items(const QStringList &titles)
{
    QJsonArray out;
    for (const QString &t : titles)
        out.append(QJsonObject{{QStringLiteral("url"),
                                QStringLiteral("https://media.giphy.com/media/") + t + QStringLiteral("/giphy.gif")},
                               {QStringLiteral("title"), t}});
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), out}}).toJson(QJsonDocument::Compact);
}

QStringList titlesOf(const MtGifSearch &search)
{
    QStringList out;
    for (int r = 0; r < search.rowCount(); ++r)
        out << search.data(search.index(r), MtGifSearch::TitleRole).toString();
    return out;
}

// A GIF of `frames` frames of w × h, each a flat colour.
QByteArray gif(int w, int h, int frames)
{
    // The frame number is used as the colour index, wrapped at 216, so neighbouring frames differ
    // in their pixels. The delay of 10 is in hundredths of a second, which decodeCaps() reads back
    // as 100.
    QList<QByteArray> px;
    for (int f = 0; f < frames; ++f)
        px.append(QByteArray(w * h, char(f % 216)));
    return ServiceGifs::encode(w, h, px, 10);
}

using Loaded = std::optional<std::expected<MtGifFrames, MtGifFailure>>;

// Runs a load and leaves its outcome in `out`: an empty optional means still in flight, otherwise
// it holds the frames or the failure. The url is taken by value because the coroutine outlives the
// caller's expression, and `out` must stay alive until the load ends.
QCoro::Task<> loadInto(Loaded *out, QUrl url)
{
    *out = co_await MtGifFetch::load(url, QSize(220, 165));
}

} // namespace

// All cases share one running ShellService. Qt Test calls each slot once per row of its matching
// _data slot, and init() before each of those calls, so a case may point the API elsewhere without
// undoing it.
class TestChatGifs : public QObject
{
    Q_OBJECT

    ShellService m_shell;

private slots:
    void initTestCase() { QVERIFY(m_shell.start()); }
    // Puts the API base back before every row. searchesInFlight() and fetch() point it at a
    // HeldServer that is gone once they return.
    void init() { Api::setBase(m_shell.service().baseUrl()); }

    void searchPath_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << ""
                               << "/gifs/search?q=";
        QTest::newRow("spaces") << "happy dance"
                                << "/gifs/search?q=happy%20dance";
        QTest::newRow("kept marks") << "a-b_c.d~e"
                                    << "/gifs/search?q=a-b_c.d~e";
        // Unescaped, the & and = would start a second q parameter and the # would cut the rest off
        // as a fragment. Escaped, all of it stays one search text.
        QTest::newRow("query syntax") << "a&q=b#c"
                                      << "/gifs/search?q=a%26q%3Db%23c";
        QTest::newRow("letters beyond ASCII") << QStringLiteral("über") << QStringLiteral("/gifs/search?q=über");
        // U+1F600 is four bytes in UTF-8, F0 9F 98 80, and each is escaped, while the letter in
        // the row above is expected to stay as it is.
        QTest::newRow("an emoji, as UTF-8") << QString::fromUcs4(U"\U0001F600") << "/gifs/search?q=%F0%9F%98%80";
    }
    void searchPath()
    {
        QFETCH(QString, query);
        QFETCH(QString, path);
        QCOMPARE(MtGifSearch::path(query), path);
    }

    // What of an answer becomes results: "id | url | preview | title" per item, or "failed".
    void parse_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        const QStringList failed{QStringLiteral("failed")};
        QTest::newRow("three items") << 200 << items({"a", "b", "c"})
                                     << QStringList{"0|https://media.giphy.com/media/a/giphy.gif|"
                                                    "https://media.giphy.com/media/a/giphy.gif|a",
                                                    "1|https://media.giphy.com/media/b/giphy.gif|"
                                                    "https://media.giphy.com/media/b/giphy.gif|b",
                                                    "2|https://media.giphy.com/media/c/giphy.gif|"
                                                    "https://media.giphy.com/media/c/giphy.gif|c"};
        // Ids count only what is kept. The item without a url, the one with an empty url, the 7
        // and the "s" are dropped, so u2 becomes 0 and u3 becomes 1. A missing title turns into
        // "GIF", but a title that is present and empty stays empty.
        QTest::newRow("without url or empty, numbered on")
            << 200
            << QByteArray(R"({"items":[{"title":"x"},{"url":"","title":"y"},{"url":"u2","preview":"p2"},7,)"
                          R"("s",{"url":"u3","title":""}]})")
            << QStringList{"0|u2|p2|GIF", "1|u3|u3|"};
        QTest::newRow("title not a string")
            << 200 << QByteArray(R"({"items":[{"url":"u","title":5,"extra":1}]})") << QStringList{"0|u|u|GIF"};
        // An empty list is a good answer with no results. It must stay distinct from the rows
        // below, where the list is missing or of the wrong type and the search has failed.
        QTest::newRow("empty list") << 200 << QByteArray(R"({"items":[]})") << QStringList{};
        QTest::newRow("no items") << 200 << QByteArray(R"({"data":[]})") << failed;
        QTest::newRow("items not a list") << 200 << QByteArray(R"({"items":{}})") << failed;
        QTest::newRow("a bare list") << 200 << QByteArray(R"([{"url":"u"}])") << failed;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << failed;
        // The body is a valid list, so the failure here comes from the status alone.
        QTest::newRow("an error status") << 502 << items({"a"}) << failed;
        QTest::newRow("no answer") << 0 << QByteArray() << failed;
    }
    void parse()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        MtApiResult r;
        r.status = status;
        // Only the 2xx range counts as ok, so the 502 row and the row with status 0 both reach
        // parse() as not ok.
        r.ok = status >= 200 && status < 300;
        r.body = body;
        const auto got = MtGifSearch::parse(r);
        QStringList shown;
        if (!got)
            shown << QStringLiteral("failed");
        else
            for (const MtGifItem &i : *got)
                shown << QStringLiteral("%1|%2|%3|%4").arg(i.id).arg(i.url, i.preview, i.title);
        QCOMPARE(shown, expected);
    }

    // The model over the stand-in's catalogue: an empty query is what is trending, words narrow
    // it, and neither carries the user's token.
    void searchTheStandIn_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("rows");
        // States are stored as int because state() is compared as an int, and the enum has no
        // column type of its own here.
        QTest::newRow("trending") << "" << int(MtGifSearch::Results) << 12;
        QTest::newRow("one word") << "thumbs" << int(MtGifSearch::Results) << 1;
        QTest::newRow("two words, any case") << "GOOD times" << int(MtGifSearch::Results) << 1;
        QTest::newRow("nothing matches") << "zebra" << int(MtGifSearch::Nothing) << 0;
    }
    void searchTheStandIn()
    {
        QFETCH(QString, query);
        QFETCH(int, state);
        QFETCH(int, rows);
        // A token has to be set, or the check below that no Authorization header was sent would
        // pass without proving anything.
        AppState::shared().setToken(QStringLiteral("user-token"));
        // Forgets requests from earlier rows, so lastRequest() can only find the one this search
        // makes.
        m_shell.service().clearRequests();
        MtGifSearch search;
        search.load(query);
        // Loading is set within load() itself. No event loop has run yet, so the answer cannot
        // have arrived.
        QCOMPARE(search.state(), int(MtGifSearch::Loading));
        QCOMPARE(search.stateText(), QStringLiteral("Loading…"));
        QTRY_COMPARE(search.state(), state);
        QCOMPARE(search.rowCount(), rows);
        const auto logged = m_shell.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/v1/gifs/search"));
        QVERIFY(logged);
        // Header names are case-insensitive in HTTP, hence the lower-casing before the comparison.
        for (const auto &[name, value] : logged->headers)
            QVERIFY2(name.toLower() != "authorization", value.constData());
        // Ties search and fetch together: each preview the model offers must be an address that
        // MtGifFetch agrees to load, or the results would show without pictures.
        for (int r = 0; r < rows; ++r)
            QVERIFY(MtGifFetch::allowed(QUrl(search.data(search.index(r), MtGifSearch::PreviewRole).toString())));
        // AppState is shared by the whole process, so the token would otherwise carry over into
        // later cases.
        AppState::shared().setToken(std::nullopt);
    }

    // Searches answered out of order, a failure after results, and a search whose model is
    // gone before its answer.
    void searchesInFlight()
    {
        // Declared before the models so that it is destroyed after them, and their requests have a
        // live server until the end.
        HeldServer server;
        Api::setBase(server.origin() + QStringLiteral("/v1"));
        MtGifSearch search;
        search.load(QStringLiteral("first"));
        search.load(QStringLiteral("second"));
        // Both searches are in flight before either is answered. The target check below confirms
        // that index 0 is the older one, on which the swapped order of answers depends.
        QTRY_COMPARE(server.held.size(), 2);
        QCOMPARE(server.targets.value(0), QByteArray("/v1/gifs/search?q=first"));
        server.answer(1, 200, items({"second"}));
        QTRY_COMPARE(search.state(), int(MtGifSearch::Results));
        // Carries two titles, so if the stale answer were applied the list would read "first",
        // "late" instead of "second".
        server.answer(0, 200, items({"first", "late"}));
        // The earlier search's answer arrives and changes nothing.
        QTRY_VERIFY(server.held.at(0)->state() == QAbstractSocket::UnconnectedState);
        // The server's side being closed does not mean that the client has handled the bytes. This
        // turn of the event loop gives a stale answer the chance to do harm before the list is
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(titlesOf(search), QStringList{"second"});

        // The model still holds the "second" row here, so the row count of 0 below shows that a
        // failure clears earlier results rather than leaving them under the error text.
        search.load(QStringLiteral("third"));
        QTRY_COMPARE(server.held.size(), 3);
        server.answer(2, 500, QByteArray(R"({"message":"down"})"));
        QTRY_COMPARE(search.state(), int(MtGifSearch::Failed));
        QCOMPARE(search.rowCount(), 0);
        QCOMPARE(search.stateText(), QStringLiteral("GIFs could not be loaded just now."));

        auto gone = std::make_unique<MtGifSearch>();
        gone->load(QStringLiteral("abandoned"));
        // A 500 to a GET is tried once more; wait for the held one.
        QTRY_VERIFY(server.held.size() >= 4);
        // The model goes while its request is still held, so the answer that follows finds no
        // model. There is nothing to compare afterwards: the case passes if handling the late
        // answer does not touch the destroyed object.
        gone.reset();
        // Takes the newest request by counting from the end, as the wait above only asks for at
        // least four.
        server.answer(int(server.held.size()) - 1, 200, items({"x"}));
        QTRY_VERIFY(server.held.constLast()->state() == QAbstractSocket::UnconnectedState);
        QCoreApplication::processEvents();
    }

    // Which chat lines show as a GIF, and so which addresses the viewer fetches: the GIF
    // service's media hosts, or the stand-in's own origin on this machine; nothing a peer names.
    void gifAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("gif");
        const QString here = QStringLiteral("http://127.0.0.1:8123");
        QTest::newRow("media host") << "https://media2.giphy.com/media/abc/giphy.gif" << here << true;
        QTest::newRow("stand-in") << "http://127.0.0.1:8123/media/abc/giphy.gif" << here << true;
        // Only the port differs, 8124 against 8123. The next rows vary the scheme, the loopback
        // address and the path in the same way, so each part of the match is tested alone.
        QTest::newRow("stand-in, other port") << "http://127.0.0.1:8124/media/abc/giphy.gif" << here << false;
        QTest::newRow("stand-in, other scheme") << "https://127.0.0.1:8123/media/abc/giphy.gif" << here << false;
        QTest::newRow("other loopback address") << "http://127.0.0.2:8123/media/abc/giphy.gif" << here << false;
        QTest::newRow("stand-in, not media") << "http://127.0.0.1:8123/v1/me.gif" << here << false;
        QTest::newRow("stand-in, user part") << "http://x@127.0.0.1:8123/media/a/giphy.gif" << here << false;
        QTest::newRow("other host") << "https://tracker.example/media/abc/giphy.gif" << here << false;
        // Everything before the @ is user information, so the real host is tracker.example. A test
        // on how the text begins would be fooled by it.
        QTest::newRow("host in the user part")
            << "https://media.giphy.com@tracker.example/media/a.gif" << here << false;
        QTest::newRow("plain http to the media host") << "http://media.giphy.com/media/abc/giphy.gif" << here << false;
        // The address matches the local origin exactly, so it can only be refused because that
        // origin is not on loopback. The next row does the same with a host name.
        QTest::newRow("an origin off this machine") << "http://10.0.0.7:80/media/abc/giphy.gif"
                                                    << "http://10.0.0.7:80" << false;
        QTest::newRow("a name that is not loopback") << "http://gifs.example:80/media/a/giphy.gif"
                                                     << "http://gifs.example:80" << false;
        QTest::newRow("no local origin") << "http://127.0.0.1:8123/media/abc/giphy.gif"
                                         << "" << false;
    }
    void gifAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, local);
        QFETCH(bool, gif);
        // Only the yes or no is compared, not the url that comes back. The service is named by its
        // bare domain, while the accepted row uses the host media2 under it.
        QCOMPARE(MtChatRich::gifUrl(text, QStringLiteral("giphy.com"), local).has_value(), gif);
    }

    // The decoding caps, each with a small fixture past it.
    void decodeCaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("failure");
        // A real image that Qt can write and read, so the "a PNG" row shows that the format itself
        // is refused, not just broken data.
        QImage png(4, 4, QImage::Format_RGB32);
        png.fill(Qt::red);
        QByteArray pngBytes;
        QBuffer out(&pngBytes);
        // QImage::save() needs a device that is already open for writing; what it writes lands in
        // pngBytes.
        out.open(QIODevice::WriteOnly);
        png.save(&out, "PNG");
        QByteArray claimsHuge = gif(2, 2, 1);
        // Bytes 6 and 8 are the low bytes of the screen's width and height, stored little-endian.
        // The high bytes are already 0 for a size of 2, so setting these two gives 100 × 100, or
        // 10000 pixels against the cap of 1000, while the frame itself has 4.
        claimsHuge[6] = char(100); // the screen: 100 × 100, its one frame 2 × 2
        claimsHuge[8] = char(100);
        // A failure of -1 means that decoding must succeed. This one is inside each cap: 8 frames
        // of 200 pixels, 1600 in all.
        QTest::newRow("good") << gif(20, 10, 8) << 8 << -1;
        // The cap is inclusive: 10 frames pass and the 11 of the next row do not.
        QTest::newRow("at the frame cap") << gif(2, 2, 10) << 10 << -1;
        QTest::newRow("past the frame cap") << gif(2, 2, 11) << 0 << int(MtGifFailure::TooManyFrames);
        // 40 × 30 is 1200 pixels, past the 1000 for a frame but well under the 5000 for the whole,
        // so only the frame cap can refuse it.
        QTest::newRow("past the frame pixels") << gif(40, 30, 1) << 0 << int(MtGifFailure::TooManyPixels);
        QTest::newRow("a canvas past the frame pixels") << claimsHuge << 0 << int(MtGifFailure::TooManyPixels);
        // Each frame has 900 pixels and passes alone, and 6 frames are under the frame cap, but
        // together they make 5400 against 5000.
        QTest::newRow("past the pixels of all frames") << gif(30, 30, 6) << 0 << int(MtGifFailure::TooManyPixels);
        // The GIF is good and small; the 5000 bytes of padding after it take it past the 4096
        // allowed.
        QTest::newRow("past the bytes") << gif(10, 10, 1) + QByteArray(5000, '\0') << 0 << int(MtGifFailure::TooLarge);
        QTest::newRow("a PNG") << pngBytes << 0 << int(MtGifFailure::NotAGif);
        // Has the right signature but ends one byte later, before a full screen size, so
        // recognising the signature is not enough.
        QTest::newRow("junk") << QByteArray("GIF89a\x01") << 0 << int(MtGifFailure::NotAGif);
        QTest::newRow("nothing") << QByteArray() << 0 << int(MtGifFailure::NotAGif);
    }
    void decodeCaps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, frames);
        QFETCH(int, failure);
        // The caps are lowered so that fixtures of a few pixels can pass them. The rows above are
        // worked out against these four numbers and have to change with them.
        MtGifFetch::Caps caps;
        caps.bytes = 4096;
        caps.frames = 10;
        caps.framePixels = 1000;
        caps.totalPixels = 5000;
        const auto got = MtGifFetch::decode(bytes, QSize(16, 16), caps);
        // On failure there are no frames to look at, so the error is checked and the case ends
        // here.
        if (failure >= 0) {
            QVERIFY(!got);
            QCOMPARE(int(got.error()), failure);
            return;
        }
        QVERIFY(got);
        QCOMPARE(got->frames.size(), frames);
        QCOMPARE(got->delays.size(), frames);
        // The encoder was given 10 hundredths of a second, which comes out as 100 milliseconds.
        QCOMPARE(got->delays.constFirst(), 100);
        // Scaled down to fit, keeping the shape.
        QVERIFY(got->frames.constFirst().width() <= 16 && got->frames.constFirst().height() <= 16);
    }

    // The stand-in's own GIFs decode to their eight frames; a name it does not have gives nothing.
    void standInGifsDecode()
    {
        // Uses the default caps and an invalid QSize, which here leaves the frames at their full
        // 240 × 180.
        const auto full =
            MtGifFetch::decode(ServiceGifs::media(QStringLiteral("thumbs-up"), QStringLiteral("giphy.gif")), QSize());
        QVERIFY(full);
        QCOMPARE(full->frames.size(), 8);
        QCOMPARE(full->frames.constFirst().size(), QSize(240, 180));
        // Eight equal frames would pass the count above yet look like a still picture.
        QVERIFY(full->frames.at(0) != full->frames.at(1));
        // A name that climbs out of its folder has to give nothing, even though "thumbs-up"
        // exists.
        QVERIFY(ServiceGifs::media(QStringLiteral("thumbs-up"), QStringLiteral("../giphy.gif")).isEmpty());
        QVERIFY(ServiceGifs::media(QStringLiteral("nope"), QStringLiteral("giphy.gif")).isEmpty());
    }

    // Fetching: an address not allowed is never asked for; an answer past the byte cap, an
    // error or a redirect shows nothing; the stand-in's GIF loads.
    void fetch_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("failure");
        QTest::newRow("the stand-in's GIF") << "stand-in" << -1;
        QTest::newRow("an address a peer made up") << "elsewhere" << int(MtGifFailure::NotAllowed);
        QTest::newRow("declares more than the cap") << "huge" << int(MtGifFailure::TooLarge);
        QTest::newRow("a redirect") << "redirect" << int(MtGifFailure::Unreachable);
        QTest::newRow("not found") << "404" << int(MtGifFailure::Unreachable);
    }
    void fetch()
    {
        QFETCH(QString, how);
        QFETCH(int, failure);
        HeldServer server;
        // The default points at the HeldServer. Whether this address may be fetched depends on the
        // API base chosen below.
        QUrl url = QUrl(server.origin() + QStringLiteral("/media/thumbs-up/giphy.gif"));
        if (how == QLatin1String("stand-in")) {
            // Dropping the last three characters takes "/v1" off the base url, as media lives
            // beside the API and not under it.
            url = QUrl(m_shell.service().baseUrl().chopped(3) + QStringLiteral("/media/thumbs-up/giphy.gif"));
        } else if (how == QLatin1String("elsewhere")) {
            // The url still names the HeldServer while the API base names the ShellService. The
            // origins differ, so the fetch must be refused.
            Api::setBase(m_shell.service().baseUrl());
        } else {
            // Makes the HeldServer's origin the API's own, so the address is allowed and the
            // request really goes out.
            Api::setBase(server.origin() + QStringLiteral("/v1"));
        }
        Loaded got;
        // The returned task is dropped on purpose of the call's shape: a QCoro task starts at once
        // and keeps running without its handle, and `got` is filled in while the waits below turn
        // the event loop.
        loadInto(&got, url);
        // Only these three cases have a request to answer. The ShellService answers for itself,
        // and the refused address never reaches a server.
        if (how == QLatin1String("huge") || how == QLatin1String("redirect") || how == QLatin1String("404")) {
            QTRY_COMPARE(server.held.size(), 1);
            QVERIFY(!server.requests.constFirst().toLower().contains("authorization"));
            // The extra header declares one byte more than kMaxBytes while no body is sent, so
            // TooLarge has to come from the declared length and not from counting received bytes.
            if (how == QLatin1String("huge"))
                server.answer(0, 200, QByteArray(),
                              "X-Pad: 1\r\n" + QByteArray("Content-Length: ") +
                                  QByteArray::number(MtGifFetch::kMaxBytes + 1) + "\r\n");
            else if (how == QLatin1String("redirect"))
                server.answer(0, 302, QByteArray(), "Location: http://127.0.0.1:9/media/a/giphy.gif\r\n");
            else
                server.answer(0, 404, QByteArray());
        }
        QTRY_VERIFY(got.has_value());
        if (failure >= 0) {
            // The first dereference opens the optional, known to be set by now; the test is then
            // on the expected inside it.
            QVERIFY(!*got);
            QCOMPARE(int(got->error()), failure);
        } else {
            QVERIFY(*got);
            QCOMPARE((*got)->frames.size(), 8);
        }
        // Checked once the outcome is in, and on connections rather than requests, so even a
        // socket opened without sending anything would fail it.
        if (how == QLatin1String("elsewhere"))
            QCOMPARE(server.connections, 0);
    }

    // A loaded GIF moves while it plays, and stands still while "accessibility.disableGif" is on.
    void stillSetting()
    {
        // Keeps the settings file in a throwaway folder. The folder, the store and the image are
        // declared in this order so that they are destroyed in reverse, and the image never
        // outlives the store it points to.
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
        MtGifImage image;
        image.setSettings(&settings);
        image.setSize(QSizeF(220, 165));
        image.setSource(QUrl(m_shell.service().baseUrl().chopped(3) + QStringLiteral("/media/applause/giphy.gif")));
        QTRY_COMPARE(image.status(), MtGifImage::Status::Ready);
        QCOMPARE(image.frameCount(), 8);
        QVERIFY(image.animating());
        // The store announces a change on the next turn of the event loop.
        settings.set(QStringLiteral("accessibility.disableGif"), QJsonValue(true));
        QTRY_VERIFY(!image.animating());
        // Remembers the frame it stopped on. Once the setting is gone, the wait for a different
        // number proves that frames really advance and not just that animating() says so.
        const int frame = image.frame();
        // Removes the key instead of setting it to false, so this also covers the default, which
        // is to animate.
        settings.set(QStringLiteral("accessibility.disableGif"), std::nullopt);
        QTRY_VERIFY(image.animating());
        QTRY_VERIFY(image.frame() != frame);
        // Unlike the setting, this takes effect within the call, so no wait is needed.
        image.setPlaying(false);
        QVERIFY(!image.animating());
    }

    // A host may always send GIFs; a guest unless the grant's client.chatGif is false.
    void gifAllowed_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<QByteArray>("grant");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("host, turned off") << true << QByteArray(R"({"client":{"chatGif":false}})") << true;
        QTest::newRow("guest, turned off") << false << QByteArray(R"({"client":{"chatGif":false}})") << false;
        QTest::newRow("guest, turned on") << false << QByteArray(R"({"client":{"chatGif":true}})") << true;
        // Only a JSON false turns GIFs off. The number 0 is not a boolean and leaves them allowed.
        QTest::newRow("guest, a number") << false << QByteArray(R"({"client":{"chatGif":0}})") << true;
        QTest::newRow("guest, no client") << false << QByteArray(R"({"other":1})") << true;
        QTest::newRow("guest, no grant settings") << false << QByteArray() << true;
    }
    void gifAllowed()
    {
        QFETCH(bool, host);
        QFETCH(QByteArray, grant);
        QFETCH(bool, allowed);
        std::optional<QJsonObject> settings;
        // Empty bytes stand for a grant without settings and leave the optional unset, which is a
        // different input from an object that lacks "client".
        if (!grant.isEmpty())
            settings = QJsonDocument::fromJson(grant).object();
        QCOMPARE(MtChatGifs::allowedBy(host, settings), allowed);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp file;
// without it the meta-object code would not be linked in.
TANDRO_TEST_MAIN(TestChatGifs)
#include "tst_chat_gifs.moc"
