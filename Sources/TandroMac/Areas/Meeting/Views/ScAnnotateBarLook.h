#pragma once
// The sharer's annotation toolbar: its fixed dark colours, its cells in order, and which cell is
// lit for a tool.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class ScAnnotateBarLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background MEMBER m_background CONSTANT)
    Q_PROPERTY(QColor border MEMBER m_border CONSTANT)
    Q_PROPERTY(QColor highlight MEMBER m_highlight CONSTANT)
    Q_PROPERTY(QColor hover MEMBER m_hover CONSTANT)
    Q_PROPERTY(QColor closeFill MEMBER m_closeFill CONSTANT)
    Q_PROPERTY(QColor separator MEMBER m_separator CONSTANT)
    // Each cell: name (its tooltip), glyph, action, and why it cannot act yet (empty when it can).
    Q_PROPERTY(QVariantList cells READ cells CONSTANT)

public:
    using QObject::QObject;

    QVariantList cells() const;
    // Whether a cell's tile is lit while `tool` is the current tool.
    Q_INVOKABLE static bool lit(const QString &action, int tool, bool allowViewers);
    // The tile's colour: the close cell's own red, else lit, else hovered, else none.
    Q_INVOKABLE QColor tile(const QString &action, bool on, bool hovered) const;
    // Cells are this long along the bar: the strip fits the length of the shared screen's side.
    Q_INVOKABLE static int pitch(double screenLength);

private:
    QColor m_background{0x14, 0x14, 0x16};
    QColor m_border{0x67, 0x68, 0x6A};
    QColor m_highlight{0x4A, 0x35, 0xFF};
    QColor m_hover{0x3D, 0x3D, 0x3D};
    QColor m_closeFill{0xC2, 0x28, 0x26};
    QColor m_separator{0x60, 0x60, 0x60};
};
