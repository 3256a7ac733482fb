/*
 * Declares a clickable item that combines one assigned content item, paddings, and flags for
 * press, hover and keyboard focus. Mouse, hover, key and focus events come in through the
 * protected overrides, while QML sees the three flags as read-only properties, each with its own
 * change signal. The getters compute from the fields on every call, so a change signal is what
 * makes a QML binding read a new value. The content's implicit size and the paddings are exposed
 * separately, which lets a view add them up when it sizes the button.
 */
#pragma once
// A button of plain items: press, release, hover, keyboard focus and the Space key as the
// templates' button has them, with the content laid out inside the padding. The first frame
// builds these without loading the controls' templates. Unlike the templates' button, a disabled
// one is not hovered.

#include <QQuickItem>
#include <QPointer>

#include <optional>

class ShButtonArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *contentItem READ contentItem WRITE setContentItem NOTIFY contentItemChanged FINAL)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged FINAL)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding RESET resetLeftPadding NOTIFY paddingChanged FINAL)
    Q_PROPERTY(
        qreal rightPadding READ rightPadding WRITE setRightPadding RESET resetRightPadding NOTIFY paddingChanged FINAL)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding RESET resetTopPadding NOTIFY paddingChanged FINAL)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding RESET resetBottomPadding NOTIFY
                   paddingChanged FINAL)
    Q_PROPERTY(qreal implicitContentWidth READ implicitContentWidth NOTIFY implicitContentWidthChanged FINAL)
    Q_PROPERTY(qreal implicitContentHeight READ implicitContentHeight NOTIFY implicitContentHeightChanged FINAL)
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged FINAL)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged FINAL)
    Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY hoverEnabledChanged FINAL)
    // Focus from the keyboard (Tab, Backtab, a shortcut) is drawn; focus from a click is not.
    Q_PROPERTY(bool visualFocus READ hasVisualFocus NOTIFY visualFocusChanged FINAL)
    Q_PROPERTY(Qt::FocusPolicy focusPolicy READ focusPolicy WRITE setFocusPolicy NOTIFY focusPolicyChanged FINAL)

public:
    explicit ShButtonArea(QQuickItem *parent = nullptr);

    QQuickItem *contentItem() const { return m_content; }
    void setContentItem(QQuickItem *item);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    // A side that was set wins over the common padding. With padding 8 and leftPadding 12 this
    // gives 12 and the other sides 8; raising padding to 10 moves the others to 10 and leaves the
    // left at 12.
    qreal leftPadding() const { return m_left.value_or(m_padding); }
    void setLeftPadding(qreal padding);
    // QML reaches the reset functions by assigning undefined to the property, which is the way
    // back to following the common padding; assigning 0 would instead fix the side at 0.
    void resetLeftPadding();
    qreal rightPadding() const { return m_right.value_or(m_padding); }
    void setRightPadding(qreal padding);
    void resetRightPadding();
    qreal topPadding() const { return m_top.value_or(m_padding); }
    void setTopPadding(qreal padding);
    void resetTopPadding();
    qreal bottomPadding() const { return m_bottom.value_or(m_padding); }
    void setBottomPadding(qreal padding);
    void resetBottomPadding();
    // The content's own wish without any padding, and 0 while there is no content. Content 60 wide
    // between side paddings of 12 reports 60 here, although the whole needs 84.
    qreal implicitContentWidth() const { return m_content ? m_content->implicitWidth() : 0; }
    qreal implicitContentHeight() const { return m_content ? m_content->implicitHeight() : 0; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    bool hoverEnabled() const { return m_hoverEnabled; }
    void setHoverEnabled(bool enabled);
    bool hasVisualFocus() const { return m_visualFocus; }
    Qt::FocusPolicy focusPolicy() const { return m_focusPolicy; }
    void setFocusPolicy(Qt::FocusPolicy policy);
    // Drops the press and hover of a gesture that a handler took over; the next hover event
    // over the button brings the hover back.
    Q_INVOKABLE void letGo();

signals:
    void contentItemChanged();
    // Shared by all five padding properties, because a change of the common padding also changes
    // the value read for each side that has none of its own.
    void paddingChanged();
    void implicitContentWidthChanged();
    void implicitContentHeightChanged();
    void pressedChanged();
    void hoveredChanged();
    void hoverEnabledChanged();
    void visualFocusChanged();
    void focusPolicyChanged();
    void clicked();

protected:
    // Qt calls this for moves as well as resizes; only the sizes of the two rectangles tell them
    // apart.
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Qt calls this when the mouse grab is lost to another item or handler. No release event
    // follows then, so a press has to end here too.
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setPressed(bool pressed);
    void setHovered(bool hovered);
    void setVisualFocus(bool focus);
    void layoutContent();

    // Becomes null by itself when the content item is destroyed elsewhere, hence the null checks
    // in the implicit size getters.
    QPointer<QQuickItem> m_content;
    qreal m_padding = 0;
    // Empty means "follow m_padding", which a plain number could not express, since 0 is a valid
    // padding of its own.
    std::optional<qreal> m_left;
    std::optional<qreal> m_right;
    std::optional<qreal> m_top;
    std::optional<qreal> m_bottom;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_hoverEnabled = true;
    bool m_visualFocus = false;
    // Strong focus accepts both Tab and a click, so having focus does not yet tell whether to draw
    // it; m_visualFocus keeps that apart.
    Qt::FocusPolicy m_focusPolicy = Qt::StrongFocus;
};
