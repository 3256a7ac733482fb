/*
 * Sorts a machine's facts into low, mid or high and words the result for the log. decide and
 * s56TierForLog climb the same core-count ladder, the second without the physical-core rule, so
 * that formatLogLine can show when that rule alone lowered the tier. parseTier and isAutoValue
 * read a tier given as text, and softwareGraphics weighs the signs that OpenGL is drawn by the
 * processor.
 */
#include "MtPerfLogic.h"

namespace MtPerfLogic {
namespace {

// The first match wins, from few cores to many, so the order matters. `d3d12` comes apart from
// `info` so that a caller can assume it where it was not probed.
MtPerfTierKind rules(const MtMachineInfo &info, bool physicalRule, bool d3d12)
{
    const int n = info.logicalCores;
    // An unknown core count must be caught before the `n <= 2` test, which would call it Low.
    if (n <= 0)
        return MtPerfTierKind::High;
    if (n <= 2)
        return MtPerfTierKind::Low;
    // 0 physical cores means unknown and must not match, hence the two values instead of `<= 2`.
    if (physicalRule && (info.physicalCores == 1 || info.physicalCores == 2))
        return MtPerfTierKind::Low;
    // With AVX2 and D3D12, 4608 MB is still Low and 4609 MB is Mid; unknown memory does not count
    // against the machine.
    if (n <= 4)
        return info.avx2 && d3d12 && (info.ramMB == 0 || info.ramMB > 4608) ? MtPerfTierKind::Mid : MtPerfTierKind::Low;
    if (n <= 7)
        return MtPerfTierKind::Mid;
    return info.avx2 && d3d12 && (info.ramMB == 0 || info.ramMB >= 5632) ? MtPerfTierKind::High : MtPerfTierKind::Mid;
}

QString trimmed(const QString &text)
{
    qsizetype a = 0, b = text.size();
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    while (a < b && blank(text.at(a)))
        ++a;
    while (b > a && blank(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

} // namespace

// `pending` holds a blank back until the next visible character, so runs shrink to one space and
// blanks at both ends vanish: "  Fast\t CPU " gives "Fast CPU". The text ends at the first NUL.
QString cleanBrand(const QString &raw)
{
    QString out;
    bool pending = false;
    for (const char32_t c : raw.toUcs4()) {
        if (c == 0)
            break;
        if (c == U'\t' || c == U' ') {
            pending = true;
            continue;
        }
        if (pending && !out.isEmpty())
            out += u' ';
        out += (c >= 32 && c <= 126) ? QChar(char16_t(c)) : QChar(u'?');
        pending = false;
    }
    return out;
}

MtPerfTierKind decide(const MtMachineInfo &info)
{
    return rules(info, true, info.d3d12);
}

MtPerfTierKind s56TierForLog(const MtMachineInfo &info)
{
    return rules(info, false, info.d3d12Probed ? info.d3d12 : true);
}

std::optional<MtPerfTierKind> parseTier(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = trimmed(*text).toLower();
    if (t == QLatin1String("low"))
        return MtPerfTierKind::Low;
    if (t == QLatin1String("mid"))
        return MtPerfTierKind::Mid;
    if (t == QLatin1String("high"))
        return MtPerfTierKind::High;
    return std::nullopt;
}

// Tells "no choice made" from a mistyped tier, since parseTier returns nullopt for both.
bool isAutoValue(const std::optional<QString> &text)
{
    if (!text)
        return true;
    const QString t = trimmed(*text);
    return t.isEmpty() || t.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

QString tierWord(MtPerfTierKind tier)
{
    switch (tier) {
    case MtPerfTierKind::Low:
        return QStringLiteral("low");
    case MtPerfTierKind::Mid:
        return QStringLiteral("mid");
    case MtPerfTierKind::High:
        break;
    }
    return QStringLiteral("high");
}

// The Mesa variables come first because they override the hardware; the device node decides only
// when no renderer name is known.
bool softwareGraphics(const MtGraphicsFacts &facts)
{
    const QString forced = facts.libglAlwaysSoftware.trimmed().toLower();
    if (!forced.isEmpty() && forced != QLatin1String("0") && forced != QLatin1String("false"))
        return true;
    static const QLatin1String rasterizers[] = {QLatin1String("llvmpipe"), QLatin1String("softpipe"),
                                                QLatin1String("swrast"), QLatin1String("software rasterizer")};
    const QString driver = facts.galliumDriver.trimmed().toLower();
    for (const QLatin1String &name : rasterizers)
        if (driver == name)
            return true;
    // A renderer that names itself is believed over the device nodes: a virtual machine's
    // display may pass a host GPU through without a node of its own.
    if (!facts.renderer.trimmed().isEmpty()) {
        for (const QLatin1String &name : rasterizers)
            if (facts.renderer.contains(name, Qt::CaseInsensitive))
                return true;
        return false;
    }
    return !facts.gpuDevice;
}

QString formatLogLine(MtPerfTierKind tier, const MtMachineInfo &info, MtPerfSource source, int detectMs)
{
    QString line = QStringLiteral("perf: tier=") + tierWord(tier);
    line += QStringLiteral(" cores=%1/%2").arg(info.logicalCores).arg(info.physicalCores);
    line += QStringLiteral(" avx2=%1 d3d12=%2").arg(info.avx2 ? 1 : 0).arg(info.d3d12 ? 1 : 0);
    line += QStringLiteral(" ramMB=%1").arg(info.ramMB);
    line += QStringLiteral(" cpu=") + (info.cpuBrand.isEmpty() ? QStringLiteral("unknown") : info.cpuBrand);
    line += QStringLiteral(" source=") + (source == MtPerfSource::Env       ? QStringLiteral("env")
                                          : source == MtPerfSource::Setting ? QStringLiteral("setting")
                                                                            : QStringLiteral("auto"));
    const MtPerfTierKind without = s56TierForLog(info);
    // True when the physical-core rule alone made the tier Low. With cores=4/2, AVX2, D3D12 and
    // 8192 MB, decide says Low and s56TierForLog says Mid, so the line gains "rule=physical<=2
    // (S56 rule: mid)".
    if (source == MtPerfSource::Auto && tier == MtPerfTierKind::Low && info.logicalCores > 0 &&
        (info.physicalCores == 1 || info.physicalCores == 2) && without != MtPerfTierKind::Low)
        line += QStringLiteral(" rule=physical<=2 (S56 rule: ") + tierWord(without) +
                (info.d3d12Probed ? QStringLiteral(")") : QStringLiteral(" if D3D12)"));
    if (!info.d3d12Probed)
        line += QStringLiteral(" d3d12probe=skipped");
    if (!info.gpu.isEmpty())
        line += QStringLiteral(" gpu=") + info.gpu;
    if (detectMs >= 0)
        line += QStringLiteral(" detectMs=%1").arg(detectMs);
    return line;
}

} // namespace MtPerfLogic
