/*
 * Serves a fixed set of small HTML pages and builds link previews for them. install adds the
 * public route that renders a page by slug; unfurl reduces an address to a slug and looks in the
 * same table, so a preview comes from the table's text with no fetch of the address. A page added
 * to the table is therefore both served and open to preview.
 */
#include "ServiceTeamChatPages.h"

#include "TandroService.h"

#include <QUrl>

namespace ServiceTeamChatPages {

namespace {

struct Page
{
    const char *slug;
    const char *title;
    const char *description;
};

constexpr Page kPages[] = {
    {"notes", "Staff briefing notes", "What we agreed this week: timetable changes, cover and the parents' evening."},
    {"timetable", "Timetable for the spring term", "Rooms, periods and cover for every year group."},
};

const Page *find(const QString &slug)
{
    // The comparison is exact and case-sensitive, and the empty slug that ownSlug gives for a
    // foreign address matches no page.
    for (const Page &p : kPages)
        if (slug == QLatin1String(p.slug))
            return &p;
    return nullptr;
}

QString escaped(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

// The slug of an address that names one of our own pages, else empty.
QString ownSlug(TandroService &s, const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QUrl own(s.baseUrl());
    // QUrl gives port -1 when none is written, so an address has to spell out the port just as the
    // base url does.
    if (!u.isValid() || u.scheme() != QLatin1String("http") || u.host() != own.host() || u.port() != own.port())
        return {};
    // With an own path of /v1, the path /v1/chat/pages/notes leaves notes; a further slash would
    // stay in the slug and find no page.
    const QString prefix = own.path() + QStringLiteral("/chat/pages/");
    if (!u.path().startsWith(prefix))
        return {};
    return u.path().mid(prefix.size());
}

} // namespace

void install(TandroService &service)
{
    TandroService *s = &service;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/chat/pages/:slug"), TandroService::Access::Public,
                  [s](const ServiceRequest &req) {
                      Q_UNUSED(s);
                      const Page *p = find(req.params.value(QStringLiteral("slug")));
                      if (!p)
                          return ServiceReply::error(404, QStringLiteral("Page not found"));
                      // The two-argument arg fills both places in one pass, so a %2 inside a title
                      // would stay as text. Both texts also land in quoted attributes, so their
                      // quotes must be escaped as well.
                      return ServiceReply::html(
                          QStringLiteral("<!doctype html><html><head><title>%1</title>"
                                         "<meta property=\"og:title\" content=\"%1\">"
                                         "<meta property=\"og:description\" content=\"%2\">"
                                         "<meta property=\"og:site_name\" content=\"Tandro\"></head>"
                                         "<body><h1>%1</h1><p>%2</p></body></html>")
                              .arg(escaped(p->title), escaped(p->description)));
                  });
}

ServiceReply unfurl(TandroService &service, const ServiceRequest &request)
{
    const QString url = request.query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    if (url.isEmpty())
        return ServiceReply::error(400, QStringLiteral("url should not be empty"));
    const Page *p = find(ownSlug(service, url));
    if (!p)
        return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), false}});
    // JSON carries the raw text; the HTML escaping belongs to the rendered page alone.
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true},
                                          {QStringLiteral("title"), QString::fromUtf8(p->title)},
                                          {QStringLiteral("description"), QString::fromUtf8(p->description)},
                                          {QStringLiteral("siteName"), QStringLiteral("Tandro")},
                                          {QStringLiteral("image"), QString()}});
}

} // namespace ServiceTeamChatPages
