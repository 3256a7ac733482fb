/*
 * The variable is read at the first call of id(); later changes to the environment are not seen.
 */
#include "TdxShot.h"

std::optional<QString> TdxShot::parse(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> TdxShot::id()
{
    // A function-local static is initialised once, thread-safely.
    static const std::optional<QString> value = parse(qEnvironmentVariable("TDX_SHOT"));
    return value;
}
