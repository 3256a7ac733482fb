#pragma once
// The share module's viewer annotator: the marks drawn over a shared screen for one tile, the
// host's permission, and the clear and remove requests it obeys; screenshot mode's sample
// holds six marks that always count as recent. Main thread.

#include "AnnoPacket.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

class ScViewerAnnotate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(int markCount READ markCount NOTIFY changed)

public:
    struct Mark
    {
        tandro::annotation::ViewerMark mark;
        double doneMs = 0;
    };
    static constexpr double kEchoMs = 2500;

    explicit ScViewerAnnotate(QObject *parent = nullptr);

    // The sample of screenshot mode, on "sample|screen".
    Q_INVOKABLE void loadSample();

    QString key() const { return m_key; }
    bool allowed() const { return m_allowed; }
    int markCount() const { return int(m_marks.size()); }
    const std::vector<Mark> &marks() const { return m_marks; }
    // The marks finished less than 2.5 s before `nowMs`.
    std::vector<Mark> echoMarks(double nowMs) const;

    // "anno_allow" from a host-type sender; "anno" clear (host-type or the annotated sharer)
    // and remove requests.
    void onData(const QByteArray &payload, const std::optional<QString> &sender);

    // One mark in a layer of that size: line widths and type sizes grow with its width.
    static void draw(QPainter &p, const tandro::annotation::ViewerMark &mark, QSizeF size);
    static QString stampGlyph(const std::string &name);
    static double scale(double width);
    // Uptime in milliseconds, the clock of `doneMs`.
    static double nowMs();

signals:
    void changed();

private:
    QString m_key;
    bool m_allowed = true;
    std::vector<Mark> m_marks;
};
