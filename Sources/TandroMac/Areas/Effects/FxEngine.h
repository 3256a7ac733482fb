#pragma once
// The effect state of the camera path: the effect choice, the picture or video that replaces
// the background outside the person mask, and the effects library's log. sync() runs on the main thread; the frame
// calls on the camera thread.

#include "FxCatalog.h"
#include "MtBgLibrary.h"

#include <QCoroTask>

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class FxVideoBg;

class FxEngine final : public QObject
{
    Q_OBJECT

public:
    static FxEngine &shared();
    FxEngine();
    ~FxEngine() override;

    // The effect settings: `enabled`, background mode (0 none, 1 blur, 2 picture) and picture key.
    void sync(bool enabled, int bgMode, const QString &bgImage);
    FxChoice choice() const;

    // The picture that replaces the outside of the person mask, packed BGRA at width x height;
    // false when there is none now (the camera path then shows the blur). `clip` tells whether
    // it came from a video.
    bool background(int width, int height, std::vector<uint8_t> &out, bool *clip = nullptr);
    // Draws the chosen stickers, overlay, looks or avatar into a BGRA frame; true when changed.
    bool finish(uint8_t *bgra, int width, int height, int stride, const FxChoice &choice);

    // The last sentence for the user about a background that could not be used; empty when none.
    QString notice() const;
    // The running video background, or none.
    std::shared_ptr<FxVideoBg> clip() const;

signals:
    // Main thread: a background the user chose could not be used.
    void noticeRaised(const QString &text);

private:
    void drainLog();
    void usePicture(const QString &key);
    void fallBack(const QString &failedPath);
    void raise(const QString &text);
    QCoro::Task<void> fetchLibraryPicture(MtBgEntry entry, QString key);
    void libraryPictureFailed(const QString &key);

    mutable std::mutex m_lock;
    FxChoice m_choice;
    std::shared_ptr<FxVideoBg> m_clip;
    QString m_clipPath;
    bool m_startAsked = false;
    QStringList m_unknownLogged;
    QString m_notice;

    // The picture background: the key it came from and its source picture.
    QString m_pictureKey, m_refusedKey, m_fetchingKey;
    QImage m_picture;
    quint64 m_pictureSeq = 0;

    // Camera-thread only: the background scaled to the frame.
    std::vector<uint8_t> m_nv12;
    QImage m_scaled;
    quint64 m_scaledSeq = 0;
    const void *m_scaledFrom = nullptr;
    int m_scaledW = 0, m_scaledH = 0;
};
