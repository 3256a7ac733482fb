#pragma once
// Text in and out of the remote-control core: lenient UTF-8 decoding to code points and back,
// and the UTF-8 length the clipboard bound measures.

#include <cstddef>
#include <string>

namespace tandro::rm {

std::u32string Wide(const char *utf8);
std::string Narrow(const std::u32string &text);
std::size_t Utf8Length(const std::u32string &text);
bool EndsWith(const std::u32string &text, const std::u32string &suffix);

} // namespace tandro::rm
