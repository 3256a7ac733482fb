// libFuzzer target for what a recording folder holds as the recordings library reads it: folder
// and file names through the naming core (and its own UTF-8 reader), the list of recording
// folders kept in settings, and a meeting's description file. The first byte sizes the output
// buffers; the rest is the text, up to its first NUL as the core gets it. Besides crashes and
// sanitizer reports it traps when an answer breaks the core's buffer rule (the byte count and
// its NUL, or -1 and an empty buffer), when a video's number does not name it back, and when a
// topic read from a description file spans lines.

#include "FuzzApp.h"
#include "RcFolders.h"
#include "tdx_rc_core.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The answer `n` in `out` of `size` bytes is the text's byte count with its NUL, or -1 and "".
void checkPut(int n, const std::vector<char> &out)
{
    if (n == -1) {
        if (!out.empty() && out[0] != '\0')
            std::abort();
        return;
    }
    if (n < 0 || size_t(n) >= out.size() || out[size_t(n)] != '\0' || std::strlen(out.data()) != size_t(n))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp("fuzz_record_names");
    // In memory where there is such a place: a loaded disk may hold a file's open for a second.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz_record_names-XXXXXX")
                                 : QString());
    if (size < 1 || !dir.isValid())
        return 0;
    const size_t room = 1 + data[0] % 160;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const char *c = text.c_str();

    std::vector<char> out(room, 'x');
    int32_t v[6] = {};
    const int ok = tdx_rc_parse_folder_name(c, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], out.data(), out.size());
    if (ok != 0 && ok != 1)
        std::abort();
    if (ok == 1 && std::memchr(out.data(), '\0', out.size()) == nullptr)
        std::abort();
    tdx_rc_parse_folder_name(c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);

    const int32_t number = tdx_rc_video_number(c);
    if (number < 0)
        std::abort();
    if (number > 0) {
        std::vector<char> video(64);
        checkPut(tdx_rc_video_name(number, video.data(), video.size()), video);
        if (tdx_rc_video_number(video.data()) != number)
            std::abort();
    }

    // The halves as a list of folders and the one added to it, as two paths, as a topic.
    const std::string first = text.substr(0, text.size() / 2), second = text.substr(text.size() / 2);
    std::fill(out.begin(), out.end(), 'x');
    checkPut(tdx_rc_add_root(first.c_str(), second.c_str(), data[0] % 8, out.data(), out.size()), out);
    tdx_rc_same_path(first.c_str(), second.c_str());
    std::fill(out.begin(), out.end(), 'x');
    checkPut(tdx_rc_initials(c, out.data(), out.size()), out);
    std::fill(out.begin(), out.end(), 'x');
    checkPut(tdx_rc_meeting_folder_name(2026, 12, 29, 20, 30, 0, c, out.data(), out.size()), out);
    std::fill(out.begin(), out.end(), 'x');
    checkPut(tdx_rc_with_counter(c, data[0], out.data(), out.size()), out);

    QFile info(dir.filePath(RcFolders::kInfo));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        info.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1)) != qint64(size - 1))
        std::abort();
    info.close();
    if (RcFolders::meetingTopic(dir.path()).contains(u'\n'))
        std::abort();
    return 0;
}
