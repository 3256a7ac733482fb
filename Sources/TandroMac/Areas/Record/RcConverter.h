#pragma once
// Turns one finished recording into video<N>.mp4 and audio_only.m4a in its meeting folder,
// copying the compressed streams. Any failure is one sentence and leaves the recording where
// and as it was. convert() runs on a worker thread; stop() and progress() from any thread.

#include <QString>

#include <memory>

namespace RcRemux {
struct Control;
}

struct RcConvertResult
{
    bool ok = false;
    bool cancelled = false;
    QString mp4;
    QString m4a;
    QString error;
};

class RcConverter
{
public:
    enum class Container { QuickTime, Mp4, Unknown };

    RcConverter();
    ~RcConverter();

    static Container container(const QString &path);
    RcConvertResult convert(const QString &path);
    void stop();
    // 0 to 1 while an export runs, else negative.
    double progress() const;

private:
    std::unique_ptr<RcRemux::Control> m_control;
};
