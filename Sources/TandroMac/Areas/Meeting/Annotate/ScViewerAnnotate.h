#pragma once
// The share module's viewer annotator: the marks drawn over a shared screen for one tile, the
// host's permission, and the clear and remove requests it obeys. One per meeting, fed by the
// meeting's checked data packets; it closes when the share, the room or remote control no
// longer allow it. Screenshot mode's sample holds six marks that always count as recent.
// Main thread.

#include "AnnoPacket.h"
#include "MeetingBridge.h"

#include <QObject>
#include <QPainterPath>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class Pasteboard;
class ScFlyout;

class ScViewerAnnotate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(int markCount READ markCount NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    struct Mark
    {
        tandro::annotation::ViewerMark mark;
        double doneMs = 0;
    };
    static constexpr double kEchoMs = 2500;

    static inline const QString kWithdrawn = QStringLiteral("The host has turned off annotation for participants.");
    using MenuRow = std::pair<QString, std::function<void()>>;

    explicit ScViewerAnnotate(QObject *parent = nullptr);
    // The meeting's annotator, made on first use; annotators of meetings that are gone leave.
    // `pasteboard` is for the meeting's remote-control viewer, should the annotator be first to ask for it.
    static ScViewerAnnotate *shared(MeetingBridge *bridge, ScFlyout &flyout, Pasteboard &pasteboard);

    // Annotation may be opened on that tile: somebody else's shared screen in a connected
    // room, for the host or while participants may annotate, and not under remote control.
    Q_INVOKABLE bool canOffer(const QString &tileId) const;
    Q_INVOKABLE bool isAnnotating(const QString &tileId) const { return !m_key.isEmpty() && m_key == tileId; }
    std::vector<MenuRow> menuRows(const QString &tileId);
    Q_INVOKABLE void pillShown(const QString &tileId, bool shown);
    int pillCount(const QString &tileId) const;
    Q_INVOKABLE void openBar(const QString &tileId);
    Q_INVOKABLE void closeBar(const QString &note = {});
    // After a change of the remote-control state: closes unless the room is connected, this
    // participant does not control a screen and the annotated sharer is still here.
    void endIfGone();
    QString note() const { return m_note; }

    // The sample of screenshot mode, on "sample|screen".
    Q_INVOKABLE void loadSample();

    QString key() const { return m_key; }
    bool allowed() const { return m_allowed; }
    int markCount() const { return int(m_marks.size()); }
    const std::vector<Mark> &marks() const { return m_marks; }
    // The marks finished less than 2.5 s before `nowMs`.
    std::vector<Mark> echoMarks(double nowMs) const;

    // "anno_allow" from a host-type sender; "anno" clear (host-type or the annotated sharer)
    // and remove requests. A packet without a type counts as its topic's.
    void onData(const QByteArray &payload, const std::optional<QString> &sender, const QString &topic = {});

    // One mark in a layer of that size: line widths and type sizes grow with its width.
    static void draw(QPainter &p, const tandro::annotation::ViewerMark &mark, QSizeF size);
    static QString stampGlyph(const std::string &name);
    // The outline of a shape kind in its frame: rectangle, inscribed ellipse or diamond; empty
    // for kinds that are not shapes.
    static QPainterPath shapePath(tandro::annotation::InkTool tool, const QRectF &frame);
    static double scale(double width);
    // Uptime in milliseconds, the clock of `doneMs`.
    static double nowMs();

signals:
    void changed();

private:
    ScViewerAnnotate(MeetingBridge *bridge, ScFlyout &flyout, Pasteboard &pasteboard);
    bool isRemoteShare(const QString &tileId) const;
    bool localIsHost() const;
    bool controlling() const;
    void showNote(const QString &text);

    MeetingBridgeRef m_bridge;
    // The flyout a closing bar closes; the sample QML makes has none.
    ScFlyout *m_flyout = nullptr;
    Pasteboard *m_pasteboard = nullptr;
    QString m_key;
    bool m_allowed = true;
    std::vector<Mark> m_marks;
    QHash<QString, int> m_pills;
    QString m_note;
    QTimer m_noteTimer;
};
