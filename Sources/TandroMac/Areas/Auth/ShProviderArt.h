#pragma once
// The marks of the browser sign-in providers: the logos of four known providers from vector
// path data and fixed colours, and the label's first letter for any other.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

class ShProviderArt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal size READ size CONSTANT)
    Q_PROPERTY(qreal squareGap READ squareGap CONSTANT)
    Q_PROPERTY(qreal letterSize READ letterSize CONSTANT)

public:
    enum Kind { Google, Microsoft, Facebook, Apple, Letter };
    Q_ENUM(Kind)

    struct Layer
    {
        QString data;
        quint32 rgb;
    };

    static constexpr qreal kSize = 22;
    static constexpr qreal kSquareGap = 22.0 / 21.0;
    static constexpr qreal kLetterSize = 17;

    explicit ShProviderArt(QObject *parent = nullptr);

    // By the exact id; any other id draws its label's letter.
    Q_INVOKABLE static int kind(const QString &id);
    // The path layers in drawing order, each filled on its own; empty for the other marks.
    static QList<Layer> layers(const QString &id, bool dark);
    // For views: {data, color, canvas} per layer under the shell's current mode.
    Q_INVOKABLE static QVariantList layerList(const QString &id);
    // The canvas the layers' path data is given on (a square side).
    Q_INVOKABLE static qreal canvas(const QString &id);
    // The disc under the Facebook letter.
    Q_INVOKABLE static QColor disc();
    // The four squares of the Microsoft mark: top row, then bottom row.
    Q_INVOKABLE static QVariantList squares();
    static qreal squareSide() { return (kSize - kSquareGap) / 2; }
    // The label's first character upper-cased; empty for an empty label.
    Q_INVOKABLE static QString letter(const QString &label);
    // The Apple mark and the fallback letter.
    static QColor inkFor(bool dark);
    Q_INVOKABLE static QColor ink();

    static qreal size() { return kSize; }
    static qreal squareGap() { return kSquareGap; }
    static qreal letterSize() { return kLetterSize; }
};
