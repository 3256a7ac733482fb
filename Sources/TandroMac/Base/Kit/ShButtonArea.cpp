/*
 * Turns mouse, hover, key and focus events into pressed, hovered and visual-focus states and a
 * clicked signal, and places one content item inside the padding. The event handlers go through
 * small setters that emit only on a real change. A click comes from a left-button release inside
 * the item while pressed, from letting go of a held Space, or at once from Return or Enter.
 * Hiding, disabling, losing the pointer grab or losing the focus ends a press without a click.
 */
#include "ShButtonArea.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

ShButtonArea::ShButtonArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(m_hoverEnabled);
    // The pointer over a button is an arrow, whatever the item under it shows.
    setCursor(Qt::ArrowCursor);
}

void ShButtonArea::setContentItem(QQuickItem *item)
{
    if (m_content == item)
        return;
    // Read before the swap, so that the size signals at the end go out only when the new content
    // really differs in implicit size.
    const qreal oldWidth = implicitContentWidth();
    const qreal oldHeight = implicitContentHeight();
    // Without this, size changes of the former content would still be reported as this button's.
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    m_content = item;
    if (item) {
        item->setParentItem(this);
        connect(item, &QQuickItem::implicitWidthChanged, this, &ShButtonArea::implicitContentWidthChanged);
        connect(item, &QQuickItem::implicitHeightChanged, this, &ShButtonArea::implicitContentHeightChanged);
        layoutContent();
    }
    emit contentItemChanged();
    if (oldWidth != implicitContentWidth())
        emit implicitContentWidthChanged();
    if (oldHeight != implicitContentHeight())
        emit implicitContentHeightChanged();
}

void ShButtonArea::setPadding(qreal padding)
{
    if (m_padding == padding)
        return;
    m_padding = padding;
    layoutContent();
    emit paddingChanged();
}

// Makes the setter and the resetter for one side. The member is optional and its test asks only
// whether a value is present, so a side set to 0 still counts as set and can be reset.
#define SH_BUTTON_PADDING(Setter, Resetter, member)                                                                    \
    void ShButtonArea::Setter(qreal padding)                                                                           \
    {                                                                                                                  \
        if (member == padding)                                                                                         \
            return;                                                                                                    \
        member = padding;                                                                                              \
        layoutContent();                                                                                               \
        emit paddingChanged();                                                                                         \
    }                                                                                                                  \
    void ShButtonArea::Resetter()                                                                                      \
    {                                                                                                                  \
        if (!member)                                                                                                   \
            return;                                                                                                    \
        member.reset();                                                                                                \
        layoutContent();                                                                                               \
        emit paddingChanged();                                                                                         \
    }
SH_BUTTON_PADDING(setLeftPadding, resetLeftPadding, m_left)
SH_BUTTON_PADDING(setRightPadding, resetRightPadding, m_right)
SH_BUTTON_PADDING(setTopPadding, resetTopPadding, m_top)
SH_BUTTON_PADDING(setBottomPadding, resetBottomPadding, m_bottom)
#undef SH_BUTTON_PADDING

void ShButtonArea::setHoverEnabled(bool enabled)
{
    if (m_hoverEnabled == enabled)
        return;
    m_hoverEnabled = enabled;
    setAcceptHoverEvents(enabled);
    // With hover events off, no leave event would come to clear the state.
    if (!enabled)
        setHovered(false);
    emit hoverEnabledChanged();
}

void ShButtonArea::setFocusPolicy(Qt::FocusPolicy policy)
{
    if (m_focusPolicy == policy)
        return;
    m_focusPolicy = policy;
    // The tab stop follows the policy's tab bit: Qt::StrongFocus contains it, Qt::ClickFocus does
    // not.
    setActiveFocusOnTab(policy & Qt::TabFocus);
    emit focusPolicyChanged();
}

void ShButtonArea::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        layoutContent();
}

void ShButtonArea::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A hidden item cannot count on a release or leave event to end these states. Disabling ends
    // only the press and leaves the hover state as it is.
    if (change == ItemVisibleHasChanged && !value.boolValue) {
        setHovered(false);
        setPressed(false);
    } else if (change == ItemEnabledHasChanged && !value.boolValue) {
        setPressed(false);
    }
}

// Inside the padding, as the controls place their content.
void ShButtonArea::layoutContent()
{
    if (!m_content)
        return;
    // The size is held at 0 or more: a button 10 wide with 8 of padding on each side would
    // otherwise give its content a width of -6.
    m_content->setPosition(QPointF(leftPadding(), topPadding()));
    m_content->setSize(QSizeF(qMax<qreal>(0, width() - leftPadding() - rightPadding()),
                              qMax<qreal>(0, height() - topPadding() - bottomPadding())));
}

void ShButtonArea::mousePressEvent(QMouseEvent *event)
{
    if (m_focusPolicy & Qt::ClickFocus)
        forceActiveFocus(Qt::MouseFocusReason);
    setPressed(true);
    // Accepting the press makes this item the pointer's grabber, so the moves and the release come
    // here even from outside its bounds.
    event->accept();
}

void ShButtonArea::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging out of the button lifts it and dragging back in presses it again, so a release
    // outside does not click.
    setPressed(contains(event->position()));
    event->accept();
}

// Clears press and hover without a click, as hiding the item does.
void ShButtonArea::letGo()
{
    setPressed(false);
    setHovered(false);
}

void ShButtonArea::mouseReleaseEvent(QMouseEvent *event)
{
    // Saved first because the click depends on it. The click goes out last, so its listeners find
    // the pressed and hovered states already settled.
    const bool wasPressed = m_pressed;
    setPressed(false);
    // Hover was not delivered while the press held the pointer.
    setHovered(m_hoverEnabled && contains(event->position()));
    event->accept();
    if (wasPressed && contains(event->position()))
        emit clicked();
}

void ShButtonArea::mouseUngrabEvent()
{
    // The pointer now belongs to something else, so no release can be counted on to end the press.
    setPressed(false);
}

void ShButtonArea::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(m_hoverEnabled && contains(event->position()));
    // The state is taken from the event, which is then left ignored so that other items under the
    // pointer can have it too.
    event->ignore();
}

void ShButtonArea::hoverMoveEvent(QHoverEvent *event)
{
    setHovered(m_hoverEnabled && contains(event->position()));
    event->ignore();
}

void ShButtonArea::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->ignore();
}

// Space presses and releases the button; its repeats while held change nothing. Return and
// Enter click at once, as a dialog's default button does.
void ShButtonArea::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier, so that one is masked out. With another
    // modifier, such as Ctrl+Return, the key fails the Space test below and is ignored.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // A held key clicks once; its repeats are accepted but do nothing.
        if (!event->isAutoRepeat())
            emit clicked();
        return;
    }
    if (event->key() != Qt::Key_Space) {
        // Ignored keys go on to the parent items, which may have a use for them.
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat())
        setPressed(true);
    event->accept();
}

void ShButtonArea::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    event->accept();
    // Auto-repeat also sends releases while the key is still down, and these must not click.
    // Neither does a release whose press has already ended, for example because the button was
    // hidden.
    if (event->isAutoRepeat() || !m_pressed)
        return;
    setPressed(false);
    emit clicked();
}

void ShButtonArea::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Only focus that came by Tab, Backtab or a shortcut counts as visual; a mouse click gives the
    // keyboard focus without it.
    setVisualFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason);
}

void ShButtonArea::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    setVisualFocus(false);
    // A button that loses the keyboard while held is let go without a click.
    setPressed(false);
}

// The early return lets handlers call this freely, as on every mouse move, without repeated
// signals. The member changes before the signal, so listeners read the new value.
void ShButtonArea::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    emit pressedChanged();
}

void ShButtonArea::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

void ShButtonArea::setVisualFocus(bool focus)
{
    if (m_visualFocus == focus)
        return;
    m_visualFocus = focus;
    emit visualFocusChanged();
}
