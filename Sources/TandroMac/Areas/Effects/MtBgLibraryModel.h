#pragma once
// What the background library's grid shows: the built-in backgrounds first, then the sections
// that have pictures on disk, each with its tiles in table order and the chosen one marked. Rebuilt whenever a picture arrives or the
// background settings change. Main thread.

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class MtBgLibraryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{section, title, tiles: [{id, name, file (URL or empty), selected}]}], sections without
    // a picture on disk left out.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(int tick READ tick NOTIFY sectionsChanged)

public:
    explicit MtBgLibraryModel(QObject *parent = nullptr);

    QVariantList sections() const { return m_sections; }
    int tick() const { return m_tick; }

    // The grid came on screen: installs the built-ins' pictures and starts the one fill of
    // missing files in this process.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void choose(const QString &id);

    static QString sectionTitle(int section);

signals:
    void sectionsChanged();

private:
    void rebuild();

    QVariantList m_sections;
    int m_tick = 0;
    bool m_shown = false;
};
