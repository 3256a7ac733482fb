#include "ServiceCaptionModels.h"

#include "TandroService.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

struct Served
{
    QString folder;
    qint64 cutAfter = -1;
};

QMutex &lock()
{
    static QMutex m;
    return m;
}

QHash<const TandroService *, Served> &served()
{
    static QHash<const TandroService *, Served> s;
    return s;
}

// "bytes=<n>-" only: the one form a resuming client sends.
std::optional<qint64> rangeStart(const QByteArray &header)
{
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d{1,18})-$"));
    const auto m = form.match(QString::fromLatin1(header.trimmed()));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

} // namespace

namespace ServiceCaptionModels {

void setFolder(TandroService &service, const QString &folder)
{
    QMutexLocker locked(&lock());
    served()[&service].folder = folder;
}

void cutNextAfter(TandroService &service, qint64 bytes)
{
    QMutexLocker locked(&lock());
    served()[&service].cutAfter = bytes;
}

void install(TandroService &service)
{
    TandroService *self = &service;
    QObject::connect(self, &QObject::destroyed, self, [self] {
        QMutexLocker locked(&lock());
        served().remove(self);
    });
    service.route(QStringLiteral("GET"), QStringLiteral("/downloads/models/:file"), TandroService::Access::Public,
                  [self](const ServiceRequest &request) {
                      static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
                      const QString name = request.params.value(QStringLiteral("file"));
                      Served now;
                      {
                          QMutexLocker locked(&lock());
                          now = served().value(self);
                          served()[self].cutAfter = -1;
                      }
                      if (now.folder.isEmpty() || !safeName.match(name).hasMatch() || name.contains(u".."))
                          return ServiceReply::error(404, QStringLiteral("No such model."));
                      QFile file(now.folder + QLatin1Char('/') + name);
                      if (!file.open(QIODevice::ReadOnly))
                          return ServiceReply::error(404, QStringLiteral("No such model."));
                      const qint64 size = file.size();
                      ServiceReply reply;
                      reply.contentType = "application/octet-stream";
                      const QByteArray range = request.header("range");
                      qint64 from = 0;
                      if (!range.isEmpty()) {
                          const auto start = rangeStart(range);
                          if (!start || *start >= size) {
                              ServiceReply refused = ServiceReply::error(416, QStringLiteral("Range not satisfiable."));
                              refused.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)));
                              return refused;
                          }
                          from = *start;
                          reply.status = 206;
                          reply.headers.append(qMakePair(QByteArray("Content-Range"),
                                                         "bytes " + QByteArray::number(from) + '-'
                                                             + QByteArray::number(size - 1) + '/'
                                                             + QByteArray::number(size)));
                      }
                      reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
                      file.seek(from);
                      reply.body = file.readAll();
                      reply.cutAfter = now.cutAfter;
                      return reply;
                  });
}

} // namespace ServiceCaptionModels
