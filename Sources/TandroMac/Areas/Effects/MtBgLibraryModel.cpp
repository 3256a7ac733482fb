/*
 * Turns the drawn backgrounds and the downloaded pictures into four tile lists and a list of the
 * sections that have tiles. Settings changes, arriving pictures and shown() all lead to rebuild(),
 * which computes the rows afresh and publishes them only if they differ from m_held. choose()
 * writes to the settings and leaves the selection marks to the rebuild that follows their change
 * signal. Drawn tiles wait for shown(), which first registers the image provider their addresses
 * need.
 */
#include "MtBgLibraryModel.h"

#include "FxCatalog.h"
#include "MtBgLibrary.h"
#include "CameraSettings.h"
#include "SettingsStore.h"

#include <QQuickImageProvider>
#include <QUrl>

#include <algorithm>

namespace {

// The built-in backgrounds are drawn, not files: the grid asks for them as "image://fxbuiltin/<n>".
class BuiltinImages final : public QQuickImageProvider
{
public:
    BuiltinImages()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    // Width and height are settled separately: a missing one becomes 222 or 132, a large one is
    // capped, so 4000 x 500 is drawn as 1280 x 500. An id that is not a number gives a null
    // picture, and `size` reports what was really drawn.
    QImage requestImage(const QString &id, QSize *size, const QSize &requested) override
    {
        bool ok = false;
        const int index = id.toInt(&ok);
        const int w = requested.width() > 0 ? qMin(requested.width(), 1280) : 222;
        const int h = requested.height() > 0 ? qMin(requested.height(), 720) : 132;
        const QImage picture = ok ? FxCatalog::thumb(FxKind::builtinBg, index, 0, w, h) : QImage();
        if (size)
            *size = picture.size();
        return picture;
    }
};

bool isBuiltin(const QString &id)
{
    return id.startsWith(QLatin1String("builtin:"));
}

} // namespace

MtBgLibraryModel::MtBgLibraryModel(QObject *parent)
    : QObject(parent)
    , m_sections(new ShRowModel<SectionRow>(this))
{
    // The four tile models are made once and live as long as this object. Section rows carry
    // pointers to them, so rebuild() refills them and does not replace them.
    for (int section = 0; section <= 3; ++section)
        m_tiles << new ShRowModel<TileRow>(this);
    connect(&MtBgLibrary::notifier(), &MtBgLibrary::changed, this, [this] {
        ++m_tick;
        rebuild();
    });
    rebuild();
}

void MtBgLibraryModel::setSettings(SettingsStore *settings)
{
    if (settings == m_settings)
        return;
    // The old store is disconnected first; otherwise its changes would go on triggering rebuilds.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &SettingsStore::changed, this, &MtBgLibraryModel::rebuild);
    emit settingsChanged();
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
    if (QQmlEngine *engine = qmlEngine(this); engine && !engine->imageProvider(QStringLiteral("fxbuiltin")))
        engine->addImageProvider(QStringLiteral("fxbuiltin"), new BuiltinImages);
    m_shown = true;
    MtBgLibrary::fetchMissing();
    rebuild();
}

// Takes the ids found in the tiles: drawn ones carry their full "builtin:" key, library ones a
// bare id such as "ar-tiles", which is stored as "lib:ar-tiles". An id found in neither catalogue
// changes nothing.
void MtBgLibraryModel::choose(const QString &id)
{
    if (!m_settings)
        return;
    if (isBuiltin(id)) {
        const QList<FxItem> builtins = FxCatalog::items(FxKind::builtinBg);
        if (std::any_of(builtins.begin(), builtins.end(), [&id](const FxItem &b) { return b.itemId == id; }))
            MtBgLibrary::chooseBackground(*m_settings, 2, id);
        return;
    }
    if (MtBgLibrary::find(QStringLiteral("lib:") + id))
        MtBgLibrary::chooseBackground(*m_settings, 2, QStringLiteral("lib:") + id);
}

void MtBgLibraryModel::rebuild()
{
    const CameraSettings camera = m_settings ? CameraSettings::read(*m_settings) : CameraSettings();
    // A tile is marked only when the mode is 2 as well, because bgImage keeps its key while the
    // background is blurred or off.
    const bool picture = camera.bgMode == 2;
    const QString chosen = m_settings ? camera.bgImage : QString();
    QList<QList<TileRow>> sections;
    for (int section = 0; section <= 3; ++section) {
        QList<TileRow> tiles;
        if (section == 0 && m_shown) {
            const QList<FxItem> builtins = FxCatalog::items(FxKind::builtinBg);
            for (int i = 0; i < builtins.size(); ++i)
                tiles << TileRow{builtins[i].itemId, builtins[i].name,
                                 QStringLiteral("image://fxbuiltin/%1").arg(builtins[i].index),
                                 picture && chosen == builtins[i].itemId};
        }
        for (const MtBgEntry &e : MtBgLibrary::entries()) {
            // A library picture gets a tile once its full file is present; a thumbnail alone is
            // not enough, as choosing the tile needs the picture.
            if (int(e.section) != section || !MtBgLibrary::picturePresent(e))
                continue;
            const QString key = QStringLiteral("lib:") + e.id;
            const QString file = MtBgLibrary::fileFor(key, true);
            tiles << TileRow{e.id, e.name, file.isEmpty() ? QString() : QUrl::fromLocalFile(file).toString(),
                             picture && chosen == key};
        }
        sections << tiles;
    }
    // Most settings have no effect on these rows, yet any change ends up here. Stopping at equal
    // rows spares the views a refresh. The first call always passes, since m_held starts empty and
    // `sections` holds four lists.
    if (sections == m_held)
        return;
    m_held = sections;
    QList<SectionRow> shown;
    for (int section = 0; section <= 3; ++section) {
        // Empty sections are refilled too, which clears rows left from before, though they get no
        // section row. Tiles are set before the section list, so a view that picks up a new
        // section finds it filled.
        m_tiles[section]->setRows(sections[section]);
        if (!sections[section].isEmpty())
            shown << SectionRow{section, sectionTitle(section), m_tiles[section]};
    }
    m_sections->setRows(std::move(shown));
    emit sectionsChanged();
}
