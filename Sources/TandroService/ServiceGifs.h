#pragma once
// The GIF search of the chat's picker: GET /v1/gifs/search?q= over a small catalogue whose
// animated GIFs the stand-in draws itself, served under /media/<id>/<file> on its own address.
// An empty query gives the whole catalogue ("trending"); others match the titles' words.

#include <QByteArray>
#include <QList>
#include <QString>

class TandroService;

namespace ServiceGifs {

// The catalogue's media files: "giphy.gif" (the GIF sent) and "200w.gif" (the grid's preview).
void install(TandroService &service);

// The animated GIF of one catalogue entry; empty for an unknown id or file.
QByteArray media(const QString &id, const QString &file);

// A GIF89a of `frames` frames, each w × h palette indices (0…215, a 6×6×6 colour cube), looping,
// with `delayCs` hundredths of a second per frame.
QByteArray encode(int w, int h, const QList<QByteArray> &frames, int delayCs);

} // namespace ServiceGifs
