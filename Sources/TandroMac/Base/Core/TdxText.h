#pragma once
// Text cuts that never split a user-perceived character.

#include <QString>

namespace TdxText {

// The longest prefix of whole grapheme clusters that has at most `limit` UTF-16 units.
QString prefixWithin(const QString &text, qsizetype limit);

} // namespace TdxText
