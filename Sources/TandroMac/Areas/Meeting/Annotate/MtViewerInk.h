#pragma once
// A viewer's own marks on the shared screen the stage shows: presses and drags on the share's
// canvas become marks in fractions of the shared picture, go to the sharer as "anno" packets,
// and are drawn here only until the share's video shows them. One per meeting; main thread.

#include "AnnoPacket.h"
#include "TdxArt.h"

#include <QJsonObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <vector>

class MeetingSession;

class MtViewerInk
{
public:
    struct Mark
    {
        tandro::annotation::ViewerMark mark;
        qint64 doneMs = 0; // 0 while a draft
    };

    static constexpr qint64 kEchoMs = 2500;
    static constexpr qint64 kLiveEveryMs = 50;
    static constexpr int kResendMs = 450;
    static constexpr size_t kMaxPoints = 300;
    static constexpr size_t kIdsPerRemove = 200;

    void attach(MeetingSession *session);
    // The canvas size in points, written before each pointer event.
    void setCanvas(double cw, double ch)
    {
        m_cw = cw;
        m_ch = ch;
    }

    int tool = 1;
    uint32_t color = TdxArt::kAnnotateFirstPen;
    int weight = 1;
    std::string stamp = "check";

    void down(QPointF p);
    void move(QPointF p);
    void up();
    void cancelDraft();
    // Ends the open text box; with keep its trimmed text becomes a text mark.
    void commitText(bool keep);
    // The picture point of the open text box, none while none is open.
    const std::optional<QPointF> &textAt() const { return m_textAt; }
    QString textDraft;
    void undo();
    void redo();
    void clearMine();

    const std::vector<Mark> &marks() const { return m_marks; }
    const std::vector<Mark> &redoList() const { return m_redo; }
    const std::optional<Mark> &draft() const { return m_draft; }
    // What the canvas draws: the marks still within their echo time, then the draft.
    std::vector<Mark> shownMarks() const;

    // The shown share changed: everything drawn on it is forgotten; nothing is sent.
    void reset();
    int resets() const { return m_resets; }
    void onAnno(const QString &fromId, const QString &shareKey, const QJsonObject &packet);

private:
    qint64 now() const;
    QPointF picture(QPointF p) const;
    std::string newId();
    bool valid(const Mark &m) const;
    void send(const Mark &m, bool isFinal);
    void sendRemove(const std::vector<std::string> &ids);
    void transport(const std::string &text, bool isFinal);
    void commit(Mark m);
    void resend(int generation);
    void eraseAt(QPointF p);
    int hitMine(QPointF p) const;

    QPointer<MeetingSession> m_session;
    std::vector<Mark> m_marks;
    std::vector<Mark> m_redo;
    std::optional<Mark> m_draft;
    std::optional<QPointF> m_textAt;
    std::vector<std::string> m_resendIds;
    int m_resendGen = 0;
    bool m_erasing = false;
    bool m_draftSent = false;
    qint64 m_lastSend = 0;
    std::string m_seed;
    int m_seq = 0;
    double m_cw = 0;
    double m_ch = 0;
    int m_resets = 0;
};
