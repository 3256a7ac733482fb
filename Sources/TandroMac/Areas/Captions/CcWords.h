#pragma once
// Text functions for caption phrases: the comparison form that merges the same phrase from two
// sources, the test whether two forms are the same phrase, and the phrase as kept and shown.

#include <QString>

namespace CcWords {

// Letters and digits only, lowercased: no white space, punctuation, symbols or Urdu marks.
QString words(const QString &text);
bool same(const QString &a, const QString &b);
// Trimmed, and cut at a character boundary to at most 600 UTF-16 units.
QString clean(const QString &text);

} // namespace CcWords
