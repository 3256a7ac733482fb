/*
 * Reads a bounded piece from the end of the log and turns it into text for a report. block() takes
 * whole lines from lines(), masks each with redact(), and collects them from the newest back until
 * the character budget is used up. A file that cannot be opened gives an empty result.
 */
#include "ShLogTail.h"

#include "ShText.h"

#include <QFile>
#include <QRegularExpression>

QStringList ShLogTail::lines(const QString &path, qint64 window, int maxLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size > window && !file.seek(size - window))
        return {};
    QString text = QString::fromUtf8(file.read(window));
    if (size > window) {
        // The cut can fall inside a line or a UTF-8 character, and half a line could hold a value
        // without the "token=" that redact() looks for. With a window of 10 bytes on the lines
        // "abcdef" and "ghijk", the leftover "def" goes and "ghijk" stays.
        const qsizetype lf = text.indexOf(u'\n');
        text = lf < 0 ? QString() : text.mid(lf + 1);
    }
    QStringList out;
    for (QString piece : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (piece.endsWith(u'\r'))
            piece.chop(1);
        if (!piece.isEmpty())
            out.append(piece);
    }
    if (maxLines >= 0 && out.size() > maxLines)
        out = out.mid(out.size() - maxLines);
    return out;
}

QString ShLogTail::block(const QString &path, int maxLines, int maxChars)
{
    const QStringList tail = lines(path, kFeedbackWindow, maxLines);
    QStringList taken;
    qsizetype total = 0;
    for (qsizetype i = tail.size() - 1; i >= 0; --i) {
        // Masked first: the report carries the masked text, so that is what must fit.
        const QString line = redact(tail.at(i));
        total += ShText::graphemes(line) + 1;
        // Stops instead of skipping, so the block has no gaps: with maxChars 10 and the lines
        // "aaaa", "bbbbbb", "ccc", the sum 4 + 7 = 11 ends it and only "ccc" is taken.
        if (total > maxChars)
            break;
        taken.prepend(line);
    }
    QString out;
    for (const QString &line : taken)
        out += line + u'\n';
    return out;
}

QString ShLogTail::redact(const QString &line)
{
    // An underscore is a word character, so "token" is not matched inside "access_token", which
    // therefore has its own entry. "token=abc&x=1" becomes "token=***&x=1".
    static const QRegularExpression params(
        QStringLiteral("\\b(pwd|pc|passcode|password|token|access_token|refresh_token|code|secret|key)=[^\\s&\"']+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("\\b(bearer)\\s+[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = line;
    if (params.isValid())
        out.replace(params, QStringLiteral("\\1=***"));
    if (bearer.isValid())
        out.replace(bearer, QStringLiteral("\\1=***"));
    return out;
}
