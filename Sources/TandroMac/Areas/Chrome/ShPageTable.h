#pragma once
// The one table from page ids to the views the page host shows, with the side panel's two views
// and the docked assistant. A view whose file is not in this build reads as absent, and the
// host shows that the page is not available instead.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

class ShPageTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Side { Activity, Agenda };
    Q_ENUM(Side)

    explicit ShPageTable(QObject *parent = nullptr);

    // The view's address as the table names it; any id it lacks takes Home's.
    static QString pathFor(int page);
    // The view of a page, empty when this build does not have it.
    Q_INVOKABLE static QUrl pageView(int page);
    Q_INVOKABLE static QUrl sideView(int side);
    Q_INVOKABLE static QUrl helpPanel();
    Q_INVOKABLE static bool hasSide(int side) { return !sideView(side).isEmpty(); }
    Q_INVOKABLE static bool hasHelp() { return !helpPanel().isEmpty(); }

    // A qrc address when its file is in the build, else empty.
    static QUrl present(const QString &qrcPath);
};
