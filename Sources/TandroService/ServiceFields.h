#pragma once
// Reads the members of a request's JSON body with the checks every route shares, each problem
// a sentence that names the field and says what is wrong with it.

#include "ServiceTypes.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

class ServiceFields
{
public:
    enum class Need { Required, Optional };

    explicit ServiceFields(const QJsonObject &object);

    // A text member. Required: absent, null or blank is "<name> should not be empty"; any other
    // type is "<name> must be a string". Absent optional members read as an empty text. (Lengths
    // are the route's rules, checked before the handler runs.)
    std::optional<QString> text(const QString &name, Need need);
    // A text member others are shown: as text(), and a text that is not blank must pass
    // shownProblem (opened with `label`).
    std::optional<QString> shown(const QString &name, const QString &label, Need need);

    bool ok() const { return m_problems.isEmpty(); }
    const QStringList &problems() const { return m_problems; }
    void add(const QString &problem) { m_problems.append(problem); }
    ServiceReply refusal() const { return ServiceReply::errors(400, m_problems); }

    // Marks that turn the text around them (so "exe.pdf" can show for "fdp.exe").
    static bool isDirectionMark(QChar c);
    // A text others are shown (a name, a topic, a title): why it cannot be shown as it is, or
    // empty. Refused: control characters (NUL, line and paragraph separators among them), marks
    // that change the text's direction, halves of a character, and a text that is blank once
    // its invisible characters are gone. `label` opens the sentence ("The name").
    static QString shownProblem(const QString &label, const QString &text);
    // The text as it reads: without the characters that show nothing, blanks run together.
    static QString visible(const QString &text);
    static QString tooLong(const QString &name, qsizetype maxChars);
    static QString tooManyBytes(const QString &name, qsizetype maxBytes);
    // A field of `maxChars` characters may hold this many bytes of UTF-8: four for each.
    static constexpr qsizetype maxBytes(qsizetype maxChars) { return maxChars * 4; }
    // Texts anywhere in the request (JSON or form body, query) longer than the route allows:
    // the rule's bound for a field of that name, else `defaultMax`.
    static QStringList oversized(const ServiceRequest &request, const ServiceRouteRules &rules, qsizetype defaultMax);

private:
    QJsonObject m_object;
    QStringList m_problems;
};
