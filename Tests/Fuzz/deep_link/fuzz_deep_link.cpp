// libFuzzer target for a "tandro:" link handed to the app by a browser, a mail or a calendar.
// Besides crashes and sanitizer reports it traps when a link that was accepted holds anything
// but a ten-digit ID, or when what the app makes of it does not read back the same.

#include "ShAuthLinks.h"
#include "ShDeepLink.h"

#include <cstdlib>

// Only the join field's text needs the web address; the real one reads the app's settings.
QString ShAuthLinks::webBase()
{
    return QStringLiteral("https://web.tandro.app");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto found = ShDeepLink::findInArgs({QStringLiteral("tandro"), raw, raw})) {
        if (found->size() > 2064)
            std::abort();
    }
    ShDeepLink::cleanName(raw);
    const ShDeepLink::Parsed parsed = ShDeepLink::parse(raw);
    if (!parsed.link) {
        if (parsed.why.isEmpty())
            std::abort();
        return 0;
    }
    const ShDeepLink &link = *parsed.link;
    if (!link.id.isValid() || link.id.digits().size() != 10)
        std::abort();
    for (QChar c : link.id.digits())
        if (c < u'0' || c > u'9')
            std::abort();
    link.describe();
    link.joinFieldText();
    // The cleaned name is already clean.
    if (ShDeepLink::cleanName(link.name) != link.name)
        std::abort();
    return 0;
}
