#include "PgWbThumbs.h"

#include "PgWb.h"
#include "PgWbRender.h"
#include "PgWbTemplates.h"

#include "PgApi.h"
#include "PgWbStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include <QCoroTask>

namespace {

QCoro::Task<> fetchDoc(QPointer<PgWbThumbs> self, QString id, QString stamp)
{
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/whiteboards/") + id);
    if (!self)
        co_return;
    self->renderBody(id, stamp, env.ok ? env.body : QByteArray());
}

} // namespace

PgWbThumbs::PgWbThumbs(QObject *parent)
    : QObject(parent)
{
}

PgWbThumbs &PgWbThumbs::shared()
{
    static PgWbThumbs *thumbs = new PgWbThumbs;
    return *thumbs;
}

PgWbThumbs *PgWbThumbs::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

QImage PgWbThumbs::board(const QString &id, const QString &stamp)
{
    const auto it = m_boards.constFind(id);
    if (it != m_boards.constEnd() && it->first == stamp)
        return it->second;
    // Asked once per stamp: two cards of one board with different stamps would otherwise each
    // ask again whenever the other's answer came.
    const QString asked = id + u'\n' + stamp;
    if (!m_asked.contains(asked)) {
        if (m_asked.size() > 300)
            m_asked.clear();
        m_asked.insert(asked);
        fetch(id, stamp);
    }
    return it != m_boards.constEnd() ? it->second : QImage();
}

QImage PgWbThumbs::templ(const QString &key)
{
    const auto it = m_templates.constFind(key);
    if (it != m_templates.constEnd())
        return *it;
    if (!m_templatesAsked.contains(key)) {
        m_templatesAsked.insert(key);
        render(QStringLiteral("template:") + key, QString(), PgWbTemplates::make(key));
    }
    return {};
}

QImage PgWbThumbs::carried(const QString &id, const QString &text)
{
    const size_t hash = qHash(text);
    const auto it = m_carried.constFind(id);
    if (it != m_carried.constEnd() && it->first == hash)
        return it->second;
    const QImage image = decodeDataUrl(text);
    if (image.isNull())
        return {};
    // Emptied whole once past 300 pictures, so memory stays bounded without bookkeeping per use.
    if (m_carried.size() > 300)
        m_carried.clear();
    m_carried.insert(id, {hash, image});
    return image;
}

QImage PgWbThumbs::decodeDataUrl(const QString &text)
{
    if (!text.startsWith(QLatin1String("data:")))
        return {};
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0 || !QStringView(text).left(comma).endsWith(QLatin1String(";base64")))
        return {};
    // The URL-safe alphabet is taken too; anything outside the alphabet is skipped.
    QByteArray data = text.mid(comma + 1).toLatin1();
    data.replace('-', '+').replace('_', '/');
    const QByteArray bytes = QByteArray::fromBase64(data);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.read();
}

void PgWbThumbs::fetch(const QString &id, const QString &stamp)
{
    fetchDoc(QPointer<PgWbThumbs>(this), id, stamp);
}

void PgWbThumbs::render(const QString &id, const QString &stamp, const PgWbDoc &doc)
{
    run(id, stamp, [doc] { return doc; });
}

// The service's answer is parsed on the worker too: a big board costs the main thread nothing.
void PgWbThumbs::renderBody(const QString &id, const QString &stamp, const QByteArray &body)
{
    // No document: no picture, so the card keeps its letter.
    if (body.isEmpty()) {
        ++m_pending;
        done(id, stamp, QImage());
        return;
    }
    run(id, stamp, [body] {
        PgWbDoc doc;
        const QString data = PgWbStore::dataText(PgWb::parse(body).toObject());
        if (!data.isEmpty())
            PgWb::fromJson(data, doc);
        return doc;
    });
}

void PgWbThumbs::run(const QString &id, const QString &stamp, std::function<PgWbDoc()> make)
{
    ++m_pending;
    QPointer<PgWbThumbs> self(this);
    QThreadPool::globalInstance()->start([self, id, stamp, make = std::move(make)] {
        const QImage image = PgWbRender::preview(make(), kSize);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, stamp, image] {
                if (self)
                    self->done(id, stamp, image);
            },
            Qt::QueuedConnection);
    });
}

void PgWbThumbs::done(const QString &id, const QString &stamp, const QImage &image)
{
    --m_pending;
    if (id.startsWith(QLatin1String("template:")))
        m_templates.insert(id.mid(9), image);
    else {
        // Bounded like the page's other picture caches: emptied whole when it grows past 300.
        if (m_boards.size() > 300)
            m_boards.clear();
        m_boards.insert(id, {stamp, image});
    }
    emit ready(id);
}
