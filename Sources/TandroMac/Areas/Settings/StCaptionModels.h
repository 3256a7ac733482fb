#pragma once
// The Accessibility page's view of the on-device speech models (the whisper models the
// captions recogniser runs): the catalogue, one model's download state and its status line.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class CcModelStore;

struct StCaptionModelSnapshot
{
    qint64 total = 0;
    qint64 have = 0;
    bool onDisk = false;
    bool downloading = false;
    bool verifying = false;
    QString downloadError;
    bool operator==(const StCaptionModelSnapshot &) const = default;
};

class StCaptionModels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList labels READ labels CONSTANT)

public:
    explicit StCaptionModels(CcModelStore &store, QObject *parent = nullptr);
    static StCaptionModels *create(QQmlEngine *, QJSEngine *);

    static QStringList labels();
    Q_INVOKABLE static int index(const QString &id);
    Q_INVOKABLE static QString id(int index);
    static StCaptionModelSnapshot snapshot(const CcModelStore &store, int index);
    static QString line(const StCaptionModelSnapshot &s);

    // For the card: the chosen model's line, buttons and actions, from the store given.
    Q_INVOKABLE QString lineFor(int index) const;
    Q_INVOKABLE QString mainButton(int index) const;
    Q_INVOKABLE bool showMain(int index) const;
    Q_INVOKABLE bool showDelete(int index) const;
    Q_INVOKABLE void press(int index);
    Q_INVOKABLE void remove(int index);

private:
    CcModelStore &m_store;
};
