#pragma once
// Board pictures for the whiteboards page: the picture the service carries in the list, or else
// the board's document, fetched once per change stamp and drawn on the thread pool; template
// previews are drawn there too. The cache is read
// on the main thread only; workers hand their images back through queued calls.

#include "PgWbDoc.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QSet>

#include <functional>

class PgWbThumbs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr QSize kSize{320, 200};

    explicit PgWbThumbs(QObject *parent = nullptr);
    static PgWbThumbs &shared();
    static PgWbThumbs *create(QQmlEngine *, QJSEngine *);

    // The picture of a board as of `stamp` (its modification time); null until it is drawn, and
    // a fetch is started the first time a stamp is asked for.
    QImage board(const QString &id, const QString &stamp);
    QImage templ(const QString &key);
    // The picture the service carries for a board as a base64 data URL, decoded once per text;
    // null when the text is no such URL or holds no image.
    QImage carried(const QString &id, const QString &text);
    static QImage decodeDataUrl(const QString &text);
    // Draws the documents on the pool and hands each picture back as it is done; for boards
    // whose documents the caller already has.
    void render(const QString &id, const QString &stamp, const PgWbDoc &doc);
    void renderBody(const QString &id, const QString &stamp, const QByteArray &body);
    int pending() const { return m_pending; }

signals:
    void ready(const QString &id);

private:
    void fetch(const QString &id, const QString &stamp);
    void run(const QString &id, const QString &stamp, std::function<PgWbDoc()> make);
    void done(const QString &id, const QString &stamp, const QImage &image);

    QHash<QString, QPair<QString, QImage>> m_boards;
    QHash<QString, QPair<size_t, QImage>> m_carried;
    QSet<QString> m_asked;
    QHash<QString, QImage> m_templates;
    QSet<QString> m_templatesAsked;
    int m_pending = 0;
};
