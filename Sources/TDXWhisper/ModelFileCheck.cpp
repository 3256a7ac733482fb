#include "ModelFileCheck.h"

#include <ggml.h>

#include <cstdint>
#include <string>

namespace tandro::whisper {

namespace {

constexpr uint32_t kMagic = 0x67676d6c;

struct Reader
{
    std::FILE *file;
    int64_t size;

    bool i32(int32_t &v) { return std::fread(&v, sizeof v, 1, file) == 1; }
    bool skip(int64_t n)
    {
        const int64_t at = std::ftell(file);
        if (n < 0 || at < 0 || n > size - at)
            return false;
        return std::fseek(file, static_cast<long>(n), SEEK_CUR) == 0;
    }
};

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool check(Reader &r)
{
    int32_t magic = 0;
    if (!r.i32(magic) || static_cast<uint32_t>(magic) != kMagic)
        return false;
    int32_t h[11];
    for (int32_t &v : h)
        if (!r.i32(v))
            return false;
    const auto [nVocab, audioCtx, audioState, audioHead, audioLayers, textCtx, textState, textHead,
                textLayers, nMels, ftype] = h;
    // The engine's special tokens sit at fixed ids just past the English vocabulary.
    if (!inRange(nVocab, 51864, 60000) || !inRange(audioCtx, 1, 4096) || !inRange(audioState, 1, 8192)
        || !inRange(audioHead, 1, 256) || audioState % audioHead != 0 || !inRange(audioLayers, 1, 64)
        || !inRange(textCtx, 1, 4096) || textState != audioState || !inRange(textHead, 1, 256)
        || textState % textHead != 0 || !inRange(textLayers, 1, 64) || !inRange(nMels, 1, 512)
        || ftype < 0)
        return false;

    int32_t filterMels = 0, filterFft = 0;
    if (!r.i32(filterMels) || !r.i32(filterFft) || !inRange(filterMels, 1, 512) || !inRange(filterFft, 1, 4096)
        || !r.skip(int64_t(filterMels) * filterFft * 4))
        return false;

    int32_t words = 0;
    if (!r.i32(words) || !inRange(words, 0, nVocab))
        return false;
    for (int32_t i = 0; i < words; ++i) {
        int32_t len = 0;
        if (!r.i32(len) || !inRange(len, 0, 1024) || !r.skip(len))
            return false;
    }

    const int64_t expected = 11 + 15 * int64_t(audioLayers) + 24 * int64_t(textLayers);
    int64_t tensors = 0;
    while (std::ftell(r.file) < r.size) {
        int32_t dims = 0, nameLen = 0, type = 0;
        if (!r.i32(dims) || !r.i32(nameLen) || !r.i32(type) || !inRange(dims, 1, 4) || !inRange(nameLen, 1, 255)
            || !inRange(type, 0, GGML_TYPE_COUNT - 1) || ggml_type_size(ggml_type(type)) == 0)
            return false;
        int64_t ne[4] = {1, 1, 1, 1};
        int64_t elements = 1;
        for (int d = 0; d < dims; ++d) {
            int32_t n = 0;
            if (!r.i32(n) || n < 1)
                return false;
            ne[d] = n;
            elements *= n;
            if (elements > INT32_MAX)
                return false;
        }
        if (ne[0] % ggml_blck_size(ggml_type(type)) != 0)
            return false;
        const int64_t bytes = int64_t(ggml_row_size(ggml_type(type), ne[0])) * (elements / ne[0]);
        if (!r.skip(nameLen) || !r.skip(bytes))
            return false;
        if (++tensors > expected)
            return false;
    }
    return tensors == expected;
}

} // namespace

bool isCompleteModel(std::FILE *file)
{
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    Reader r{file, std::ftell(file)};
    if (r.size <= 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    const bool ok = check(r);
    std::fseek(file, 0, SEEK_SET);
    return ok && !std::ferror(file);
}

} // namespace tandro::whisper
