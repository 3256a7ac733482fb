#include "ServiceFields.h"

#include "TdxShownText.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

// Limits count what a reader sees as characters: an accent written as a combining mark
// belongs to its letter.
qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

struct Oversize
{
    const ServiceRouteRules &rules;
    qsizetype defaultMax;
    QStringList found;

    void check(const QString &name, const QString &path, const QString &text)
    {
        const qsizetype max = rules.maxChars.value(name, defaultMax);
        const qsizetype maxBytes = ServiceFields::maxBytes(max);
        // The byte bound first: it is cheap, and it keeps a letter with thousands of combining
        // marks (one character to a reader) from being stored and sent on.
        if (text.size() > maxBytes || text.toUtf8().size() > maxBytes)
            found.append(ServiceFields::tooManyBytes(path, maxBytes));
        else if (characters(text) > max)
            found.append(ServiceFields::tooLong(path, max));
    }

    void walk(const QJsonValue &value, const QString &name, const QString &path)
    {
        if (value.isString()) {
            check(name, path, value.toString());
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                walk(it.value(), it.key(), path.isEmpty() ? it.key() : path + u'.' + it.key());
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                walk(array.at(i), name, QStringLiteral("%1[%2]").arg(path).arg(i));
        }
    }
};

} // namespace

ServiceFields::ServiceFields(const QJsonObject &object)
    : m_object(object)
{
}

std::optional<QString> ServiceFields::text(const QString &name, Need need)
{
    const QJsonValue value = m_object.value(name);
    if (value.isUndefined() || value.isNull()) {
        if (need == Need::Optional)
            return QString();
        m_problems.append(QStringLiteral("%1 should not be empty").arg(name));
        return std::nullopt;
    }
    if (!value.isString()) {
        m_problems.append(QStringLiteral("%1 must be a string").arg(name));
        return std::nullopt;
    }
    const QString text = value.toString();
    if (need == Need::Required && text.trimmed().isEmpty()) {
        m_problems.append(QStringLiteral("%1 should not be empty").arg(name));
        return std::nullopt;
    }
    return text;
}

QString ServiceFields::tooLong(const QString &name, qsizetype maxChars)
{
    return QStringLiteral("%1 must be shorter than or equal to %2 characters").arg(name).arg(maxChars);
}

QString ServiceFields::tooManyBytes(const QString &name, qsizetype maxBytes)
{
    return QStringLiteral("%1 must be shorter than or equal to %2 bytes").arg(name).arg(maxBytes);
}

QStringList ServiceFields::oversized(const ServiceRequest &request, const ServiceRouteRules &rules,
                                     qsizetype defaultMax)
{
    Oversize scan{rules, defaultMax, {}};
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        scan.check(key, key, value);
    if (request.header("Content-Type").contains("x-www-form-urlencoded")) {
        QByteArray text = request.body;
        text.replace('+', ' ');
        for (const QByteArray &piece : text.split('&')) {
            const qsizetype eq = piece.indexOf('=');
            if (eq < 0)
                continue;
            const QString key = QUrl::fromPercentEncoding(piece.left(eq));
            scan.check(key, key, QUrl::fromPercentEncoding(piece.mid(eq + 1)));
        }
    } else if (!request.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (doc.isObject())
            scan.walk(doc.object(), QString(), QString());
        else if (doc.isArray())
            scan.walk(doc.array(), QString(), QString());
    }
    return scan.found;
}

bool ServiceFields::isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}

QString ServiceFields::shownProblem(const QString &label, const QString &text)
{
    switch (tdx::shown::problem(text.toStdU16String())) {
    case tdx::shown::Problem::None:
        return {};
    case tdx::shown::Problem::Broken:
        return label + QStringLiteral(" holds a broken character");
    case tdx::shown::Problem::Control:
        return label + QStringLiteral(" may not hold control characters or line breaks");
    case tdx::shown::Problem::Direction:
        return label + QStringLiteral(" may not hold marks that change the text's direction");
    case tdx::shown::Problem::Empty:
        break;
    }
    // Blanks, zero-width and filler characters show nothing.
    return label + QStringLiteral(" should not be empty");
}

QString ServiceFields::visible(const QString &text)
{
    return QString::fromStdU16String(tdx::shown::visible(text.toStdU16String()));
}

std::optional<QString> ServiceFields::shown(const QString &name, const QString &label, Need need)
{
    std::optional<QString> out = text(name, need);
    if (out && !out->trimmed().isEmpty()) {
        if (const QString problem = shownProblem(label, *out); !problem.isEmpty()) {
            add(problem);
            return std::nullopt;
        }
    }
    return out;
}
