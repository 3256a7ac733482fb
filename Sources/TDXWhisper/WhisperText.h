#pragma once
// Cleaning of the engine's text: trimming, collapsed repetitions, the texts it invents for
// silence, and echoes of the initial prompt.

#include <string>
#include <string_view>

namespace tandro::whisper {

std::string trimmed(std::string_view text);
// Three or more copies in a row of a run of up to 12 words collapse to one.
std::string withoutRepeats(const std::string &text);
bool isInvented(std::string_view text);
std::string withoutPromptEcho(const std::string &text, std::string_view prompt);
// The initial prompt for an exact two-letter language code, or empty.
std::string_view promptFor(std::string_view language);

} // namespace tandro::whisper
