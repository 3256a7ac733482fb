#pragma once
// Texts and colours the task views draw people and task rows with: the picker's and chips'
// avatars (initials and a colour from a hash of the name), the rows' avatar letters, the week
// titles of the Completed list and the quick-add preview.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PgTaskDV : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PgTaskDV(QObject *parent = nullptr);

    // Up to two word starts before any "@"; "?" without one.
    Q_INVOKABLE static QString initials(const QString &name);
    static quint32 avatarColor(const QString &name);
    Q_INVOKABLE static QColor avatarFill(const QString &name);
    Q_INVOKABLE static QFont avatarFont(qreal side);

    // A task row's avatar letters: the first and last word's first letters, fully upper-cased.
    Q_INVOKABLE static QString rowInitials(const QString &name);
    // "This week", "Last week", "Week of Mon d[, yyyy]", or "Earlier" for no date.
    Q_INVOKABLE static QString weekLabel(const QString &date, const QString &today);
    // What Return in the quick-add field would make, or the hint.
    Q_INVOKABLE static QString addPreview(const QString &text, const QString &today);
};
