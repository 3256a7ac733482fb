/*
 * Turns the saved-account list into JSON bytes and back. Writing goes member by member through
 * appendMember and appendString, while reading uses Qt's parser and accepts members in whatever
 * order. Decoding is all or nothing: one bad element rejects the whole list.
 */
#include "ShSavedAccount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// QJsonObject sorts its keys; the stored form keeps the record's member order, so the
// array is written by hand with JSON string escaping.
void appendString(QByteArray &out, const QString &text)
{
    out.append('"');
    // Walking code points instead of UTF-16 units keeps surrogate pairs together, so an emoji
    // comes out as one four-byte UTF-8 sequence.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'"':
            out.append("\\\"");
            break;
        case U'\\':
            out.append("\\\\");
            break;
        case U'\b':
            out.append("\\b");
            break;
        case U'\f':
            out.append("\\f");
            break;
        case U'\n':
            out.append("\\n");
            break;
        case U'\r':
            out.append("\\r");
            break;
        case U'\t':
            out.append("\\t");
            break;
        default:
            if (c < 0x20)
                out.append(QByteArrayLiteral("\\u00") +
                           QByteArray::number(static_cast<int>(c), 16).rightJustified(2, '0'));
            else
                out.append(QString::fromUcs4(&c, 1).toUtf8());
        }
    }
    out.append('"');
}

// The key is written unescaped, so it must be a literal without quotes, backslashes or control
// characters; only the value is escaped.
void appendMember(QByteArray &out, const char *key, const QString &value, bool first)
{
    if (!first)
        out.append(',');
    out.append('"').append(key).append("\":");
    appendString(out, value);
}

} // namespace

QByteArray ShSavedAccount::encodeList(const QList<ShSavedAccount> &list)
{
    // An empty list becomes [], which decodeList reads back as an empty list and not as an absent
    // one.
    QByteArray out("[");
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ShSavedAccount &a = list[i];
        if (i > 0)
            out.append(',');
        out.append('{');
        appendMember(out, "email", a.email, true);
        appendMember(out, "name", a.name, false);
        appendMember(out, "token", a.token, false);
        appendMember(out, "avatarUrl", a.avatarUrl, false);
        out.append('}');
    }
    out.append(']');
    return out;
}

std::optional<QList<ShSavedAccount>> ShSavedAccount::decodeList(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<ShSavedAccount> list;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        const QJsonValue email = o.value(QLatin1String("email"));
        const QJsonValue name = o.value(QLatin1String("name"));
        const QJsonValue token = o.value(QLatin1String("token"));
        const QJsonValue avatar = o.value(QLatin1String("avatarUrl"));
        // A missing member reads as undefined, so it fails here just as null or a number does;
        // empty strings pass.
        if (!email.isString() || !name.isString() || !token.isString() || !avatar.isString())
            return std::nullopt;
        list.append({email.toString(), name.toString(), token.toString(), avatar.toString()});
    }
    return list;
}
