#pragma once
// Which local recorder belongs to which live meeting, holding neither. Main thread.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "MeetingBridge.h"

class RcLocalRecorder;

class RcRegistry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int version READ version NOTIFY versionChanged)

public:
    static RcRegistry &shared();
    static RcRegistry *create(QQmlEngine *, QJSEngine *);

    RcLocalRecorder *recorder(MeetingBridge *bridge) const;
    QList<RcLocalRecorder *> recorders() const;
    int version() const { return m_version; }

signals:
    void versionChanged();

private:
    // Only the shared one: a constructor QML could reach would make the views a registry of
    // their own, which no recorder ever joins.
    RcRegistry() = default;
    friend class RcLocalRecorder;
    void add(RcLocalRecorder *recorder, MeetingBridge *bridge);

    struct Entry
    {
        MeetingBridgeRef bridge;
        QPointer<RcLocalRecorder> recorder;
    };
    QList<Entry> m_entries;
    int m_version = 0;
};
