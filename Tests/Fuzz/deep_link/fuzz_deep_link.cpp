// libFuzzer target for a "tandro:" link handed to the app by a browser, a mail or a calendar.
// Besides crashes and sanitizer reports it traps when a link that was accepted holds anything
// but a ten-digit ID, or when what the app makes of it does not read back the same.

#include "MeetingLink.h"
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
    if (const auto found = MeetingLink::findInArgs({QStringLiteral("tandro"), raw, raw})) {
        if (found->size() > 2064)
            std::abort();
    }
    MeetingLink::cleanName(raw);
    JoinInput::read(raw);
    const MeetingLink::Parsed parsed = MeetingLink::parse(raw);
    if (!parsed.link) {
        if (parsed.why.isEmpty())
            std::abort();
        return 0;
    }
    const MeetingLink &link = *parsed.link;
    if (!link.id.isValid() || link.id.digits().size() != 10)
        std::abort();
    for (QChar c : link.id.digits())
        if (c < u'0' || c > u'9')
            std::abort();
    link.describe();
    // The Join window reads the field's text back to the link's meeting and passcode, and the
    // link itself as typed there too.
    const JoinInput field = JoinInput::read(ShDeepLink::joinFieldText(link));
    if (field.id != link.id || field.pc != link.pwd)
        std::abort();
    const JoinInput typed = JoinInput::read(raw);
    if (typed.id != link.id || typed.pc != link.pwd)
        std::abort();
    // The cleaned name is already clean.
    if (MeetingLink::cleanName(link.name) != link.name)
        std::abort();
    return 0;
}
