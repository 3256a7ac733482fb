#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include <QString>

namespace PgWbShared {

// One visitor of a variant made of a lambda per alternative.
template <class... F> struct Each : F...
{
    using F::operator()...;
};
template <class... F> Each(F...) -> Each<F...>;

// Coordinates are clamped to this either side of 0.
inline constexpr double kCoordLimit = 1e9;

// Half a surrogate pair alone (an escape in JSON can make one) becomes U+FFFD, as a lone half
// does in UTF-8, so that a text writes out and reads back the same.
inline QString wholeText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace PgWbShared
