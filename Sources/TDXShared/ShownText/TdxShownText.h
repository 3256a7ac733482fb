#pragma once
// Texts people show each other: a participant's name, a meeting's topic, a task's or a board's
// title. What such a text draws, and whom it could pass for, read from Unicode's own character
// properties and confusable skeletons (ICU), not from lists of code points. Plain C++, UTF-16
// in and out, so the service and the app check alike.

#include <string>
#include <string_view>
#include <vector>

namespace tdx::shown {

// Why a text cannot be shown as it is.
enum class Problem {
    None,
    // Nothing is drawn once the characters that draw nothing are taken out.
    Empty,
    // A control character or a line break.
    Control,
    // A mark that turns the text's direction (an override, an embedding, an isolate).
    Direction,
    // A lone surrogate, not a character.
    Broken,
};

Problem problem(std::u16string_view text);

// Whether the character is drawn as nothing (or as blank space) wherever it stands: default-
// ignorables, format characters, white space and the blank pattern of Braille.
bool drawsNothing(char32_t c);

// The text as it is drawn: characters that draw nothing taken out, runs of blank space made one
// space, none at either end.
std::u16string visible(std::u16string_view text);

// What a reader takes the text for: the confusable skeleton of what it draws, with case folded.
// Two texts a reader cannot tell apart have the same skeleton.
std::u16string skeleton(std::u16string_view text);

// Whether `name` would be read as `other`.
bool passesFor(std::u16string_view name, std::u16string_view other);

// The marks the app itself puts after a name ("(Host)", "(Co-host)", "(me)", …),
// and the role names it would be taken for alone ("Host", "Co-host").
const std::vector<std::u16string> &roleMarks();
const std::vector<std::u16string> &roleNames();

// Whether a name shows one of the app's role marks, however it is written (other scripts'
// letters, full-width brackets, marks that draw nothing between them).
bool carriesRoleMark(std::u16string_view name);
// Whether a name alone reads as a role ("Host").
bool isRoleName(std::u16string_view name);

} // namespace tdx::shown
