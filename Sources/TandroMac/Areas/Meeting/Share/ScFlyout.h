#pragma once
// The one flyout of the share interface: a menu hanging from an anchor point, at most one open,
// named by the control that owns it. A toggle right after the click that closed a flyout, where
// that click was, does not open it again, so a second click on its button closes it for good.

#include "ScBarMenu.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>

#include <optional>

class ScBarEnv;

class ScFlyout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per process")
    Q_PROPERTY(ScBarMenu *menu READ menu NOTIFY changed)
    Q_PROPERTY(QString owner READ owner NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)

public:
    static constexpr quint64 kReopenGuardMs = 350;
    // How far the pointer may be from where the flyout closed for the toggle to be that click.
    static constexpr int kSameClickPx = 8;

    static ScFlyout &shared();
    explicit ScFlyout(ScBarEnv &env, QObject *parent = nullptr);

    ScBarMenu *menu() const { return m_menu; }
    QString owner() const { return m_owner; }
    bool isOpen() const { return m_menu != nullptr; }
    QPoint anchor() const { return m_anchor; }
    bool alignRight() const { return m_alignRight; }

    // Takes the menu; closes any open flyout first.
    void show(const QString &owner, QPoint anchor, bool alignRight, ScBarMenu *menu);
    // Closes the owner's open flyout, or opens it unless that click has just closed it; a menu
    // not shown is deleted.
    void toggle(const QString &owner, QPoint anchor, bool alignRight, ScBarMenu *menu);
    // Closes the open flyout, if any, where the pointer is: a press there, on the owner's own
    // button, is the click whose release would toggle it open again.
    Q_INVOKABLE void close();
    // Closes the open flyout, if any, by a key or another tool: nothing keeps it from opening
    // again at once.
    Q_INVOKABLE void dismiss();

    // Where a panel of this size goes: below the anchor, its left (or right) edge at the anchor,
    // kept 4 points inside the visible part of the anchor's screen (else the first screen).
    Q_INVOKABLE QRect place(QSize size) const;
    // Where the open flyout was last placed.
    QRect rect() const { return m_menu ? m_rect : QRect(); }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScBarEnv &m_env;
    QPointer<ScBarMenu> m_menu;
    QString m_owner;
    QString m_closedOwner;
    quint64 m_closedAt = 0;
    bool m_everClosed = false;
    std::optional<QPoint> m_closedAtPoint;
    QPoint m_anchor;
    bool m_alignRight = false;
    mutable QRect m_rect;
};
