/*
 * Renames a recording to a working name, probes it, and copies its compressed streams into an mp4
 * and then into an audio-only m4a. The working file is deleted only once the mp4 is done. A
 * failure between the rename and that point goes through one lambda that gives the recording its
 * old name back. The control object links the threads: the copy receives it, stop() sets its flag
 * and progress() reads its counter. This class does not clear the flag.
 */
#include "RcConverter.h"

#include "RcFolders.h"
#include "RcRemux.h"
#include "TdxLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The unsigned cast prints a negative code as its 32-bit pattern: -5 becomes 0xFFFFFFFB.
QString hex(int code)
{
    return QStringLiteral("0x") + QString::number(quint32(code), 16).rightJustified(8, u'0').toUpper();
}

QString ascii4(const QByteArray &b)
{
    for (char c : b)
        if (uchar(c) > 0x7F)
            return {};
    return QString::fromLatin1(b);
}

} // namespace

RcConverter::RcConverter()
    : m_control(std::make_unique<RcRemux::Control>())
{
}

// Defined here because the header only declares RcRemux::Control, and unique_ptr needs the
// complete type to delete it.
RcConverter::~RcConverter() = default;

RcConverter::Container RcConverter::container(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Container::Unknown;
    // Bytes 4 to 7 hold the type of the first box and bytes 8 to 11 the brand of an ftyp box, so
    // twelve bytes decide.
    const QByteArray head = f.read(12);
    if (head.size() < 12)
        return Container::Unknown;
    const QString type = ascii4(head.mid(4, 4));
    if (type == QLatin1String("ftyp"))
        return ascii4(head.mid(8, 4)) == QLatin1String("qt  ") ? Container::QuickTime : Container::Mp4;
    // QuickTime movies may lack an ftyp box and begin directly with one of these.
    for (const char *qt : {"moov", "mdat", "wide", "free", "skip"})
        if (type == QLatin1String(qt))
            return Container::QuickTime;
    return Container::Unknown;
}

void RcConverter::stop()
{
    m_control->stop = true;
}

double RcConverter::progress() const
{
    return m_control->permille / 1000.0;
}

RcConvertResult RcConverter::convert(const QString &path)
{
    RcConvertResult r;
    const QFileInfo source(path);
    const QString folder = source.absolutePath();
    if (!source.isFile()) {
        r.error = QStringLiteral("The recording file was not found.");
        return r;
    }
    const Container kind = container(path);
    if (kind == Container::Unknown) {
        r.error = QStringLiteral("The recording file can't be read (0x00000000).");
        return r;
    }
    // Only the last suffix is replaced: tandro_0.tdxrec holding mp4 data becomes
    // tandro_0.converting.mp4.
    const QString working =
        QDir(folder).filePath(source.completeBaseName() + (kind == Container::Mp4 ? QStringLiteral(".converting.mp4")
                                                                                  : QStringLiteral(".converting.mov")));
    // QFile::rename does not overwrite, so a leftover working file has to go first. The isFile()
    // check has already shown that the recording itself is at path.
    QFile::remove(working);
    if (!QFile::rename(path, working)) {
        r.error = QStringLiteral("The recording file can't be read (%1).").arg(hex(int(QFile(path).error())));
        return r;
    }
    auto keep = [&](const QString &sentence) {
        QFile::rename(working, path);
        r.ok = false;
        r.error = sentence;
        return r;
    };
    const RcRemux::Probe p = RcRemux::probe(working);
    if (!p.readable)
        return keep(QStringLiteral("The recording file can't be read (0x00000000)."));
    if (!p.video && !p.audio)
        return keep(QStringLiteral("The recording file has no video or audio."));
    if (!p.seconds || *p.seconds <= 0)
        return keep(QStringLiteral("The recording is empty or damaged."));
    TdxLog::line(kind == Container::Mp4 ? QStringLiteral("lrec: converting an mp4 recording")
                                        : QStringLiteral("lrec: converting a QuickTime movie"));
    if (m_control->stop) {
        r.cancelled = true;
        return keep(QStringLiteral("Conversion canceled."));
    }
    const QString mp4 = QDir(folder).filePath(RcFolders::nextVideoName(folder));
    int code = 0;
    switch (RcRemux::copy(working, mp4, p.video, p.audio, *m_control, &code)) {
    case RcRemux::Outcome::Done:
        break;
    case RcRemux::Outcome::Stopped:
        r.cancelled = true;
        return keep(QStringLiteral("Conversion canceled."));
    case RcRemux::Outcome::Failed:
        // A copy that fails after a stop request counts as cancelled, not as a write error.
        if (m_control->stop) {
            r.cancelled = true;
            return keep(QStringLiteral("Conversion canceled."));
        }
        return keep(QStringLiteral("Writing the mp4 failed (%1).").arg(hex(code)));
    }
    // The mp4 settles success. A failed or stopped m4a only leaves r.m4a empty, so ok and
    // cancelled can both be true.
    r.ok = true;
    r.mp4 = mp4;
    const QString m4a = QDir(folder).filePath(QStringLiteral("audio_only.m4a"));
    QFile::remove(m4a);
    if (p.audio && RcRemux::copy(working, m4a, false, true, *m_control) == RcRemux::Outcome::Done)
        r.m4a = m4a;
    r.cancelled = m_control->stop;
    QFile::remove(working);
    return r;
}
