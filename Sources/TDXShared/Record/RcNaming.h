#pragma once
// Naming rules of local recordings: meeting folder names, their parsing, video file names,
// the description text, the list of recording roots and path sameness. Texts are code points.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::lrec::detail {

using Text = std::u32string;

struct FolderNameParts
{
    bool ok = false;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    Text topic;
};

Text FromUtf8(const char *utf8);
std::string ToUtf8(const Text &text);
// Copies text as UTF-8 with its NUL into out; the byte count, or -1 when it does not fit.
int Put(const Text &text, char *out, size_t size);

Text TrimName(const Text &s);
Text OneLine(const Text &s);
Text SanitizeTopic(const Text &s);
Text DatePrefix(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
bool EndsWithNoCase(const Text &text, std::u32string_view suffix);

Text MeetingFolderName(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                       const Text &topic);
Text WithCounter(const Text &name, int32_t n);
FolderNameParts ParseFolderName(const Text &name);
Text VideoName(int32_t n);
int32_t VideoNumber(const Text &name);
Text InfoText(const Text &topic, const Text &meetingId, int32_t year, int32_t month, int32_t day, int32_t hour,
              int32_t minute, int32_t second);
std::vector<Text> SplitRoots(const Text &list);
std::vector<Text> AddRoot(const std::vector<Text> &roots, const Text &root, size_t max);
bool SamePath(const Text &a, const Text &b);
Text Initials(const Text &name);

} // namespace tandro::lrec::detail
