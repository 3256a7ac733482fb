#include "MtBgLibraryModel.h"

#include "MtBgLibrary.h"
#include "SettingsStore.h"

#include <QUrl>

MtBgLibraryModel::MtBgLibraryModel(QObject *parent)
    : QObject(parent)
{
    connect(&MtBgLibrary::notifier(), &MtBgLibrary::changed, this, [this] {
        ++m_tick;
        rebuild();
    });
    connect(&SettingsStore::shared(), &SettingsStore::changed, this, &MtBgLibraryModel::rebuild);
    rebuild();
}

QString MtBgLibraryModel::sectionTitle(int section)
{
    switch (section) {
    case 0:
        return QStringLiteral("Backgrounds");
    case 1:
        return QStringLiteral("Indoors");
    case 2:
        return QStringLiteral("Adventure");
    default:
        return QStringLiteral("Artistic");
    }
}

void MtBgLibraryModel::shown()
{
    MtBgLibrary::fetchMissing();
    rebuild();
}

void MtBgLibraryModel::choose(const QString &id)
{
    if (MtBgLibrary::find(QStringLiteral("lib:") + id))
        MtBgLibrary::chooseBackground(2, QStringLiteral("lib:") + id);
}

void MtBgLibraryModel::rebuild()
{
    const SettingsStore &s = SettingsStore::shared();
    const bool picture = s.intValue(QStringLiteral("bgMode"), 0) == 2;
    const QString chosen = s.stringValue(QStringLiteral("bgImage"), QString());
    QVariantList sections;
    for (int section = 0; section <= 3; ++section) {
        QVariantList tiles;
        for (const MtBgEntry &e : MtBgLibrary::entries()) {
            if (int(e.section) != section || !MtBgLibrary::picturePresent(e))
                continue;
            const QString key = QStringLiteral("lib:") + e.id;
            const QString file = MtBgLibrary::fileFor(key, true);
            tiles << QVariantMap{{QStringLiteral("id"), e.id},
                                 {QStringLiteral("name"), e.name},
                                 {QStringLiteral("file"), file.isEmpty() ? QString() : QUrl::fromLocalFile(file).toString()},
                                 {QStringLiteral("selected"), picture && chosen == key}};
        }
        if (tiles.isEmpty())
            continue;
        sections << QVariantMap{{QStringLiteral("section"), section},
                                {QStringLiteral("title"), sectionTitle(section)},
                                {QStringLiteral("tiles"), tiles}};
    }
    if (sections == m_sections)
        return;
    m_sections = sections;
    emit sectionsChanged();
}
