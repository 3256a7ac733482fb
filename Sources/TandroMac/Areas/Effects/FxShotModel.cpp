/*
 * Runs FxShots::build on a one-thread pool and turns what it hands back into list rows, one a
 * section, and a report text. The worker never touches the model's members: its callbacks are
 * posted to the application object, and the members change there. Pictures go into a process-wide
 * store, and the rows carry only their URLs, which ShotImages resolves when a view asks. Settings
 * must be set before load(), which builds once in the model's life.
 */
#include "FxShotModel.h"

#include <QMutex>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickImageProvider>

namespace {

// Starts with NoEngines, so a gallery opened before setEngines() still has something to call.
std::shared_ptr<const FxSelfTest::Engines> &engines()
{
    static std::shared_ptr<const FxSelfTest::Engines> e = std::make_shared<FxSelfTest::NoEngines>();
    return e;
}

// The gallery's pictures by number, for the views' Image elements.
class ShotImages final : public QQuickImageProvider
{
public:
    ShotImages()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    static QString add(const QImage &img)
    {
        if (img.isNull())
            return {};
        QMutexLocker guard(&lock());
        store().append(img);
        return QStringLiteral("image://fxshots/%1").arg(store().size() - 1);
    }
    // Qt may call this from an image loading thread while add() runs, hence the lock. A number out
    // of range gives a null picture, and the requested size is ignored.
    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        QMutexLocker guard(&lock());
        const qsizetype i = id.toLongLong();
        const QImage img = i >= 0 && i < store().size() ? store().at(i) : QImage();
        if (size)
            *size = img.size();
        return img;
    }

private:
    static QMutex &lock()
    {
        static QMutex m;
        return m;
    }
    static QList<QImage> &store()
    {
        static QList<QImage> s;
        return s;
    }
};

} // namespace

FxShotModel::FxShotModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_queue.setMaxThreadCount(1);
    m_queue.setObjectName(QStringLiteral("tandro.fx.shots"));
}

// Waits for a running build. Callbacks it has posted but that are not yet delivered find their
// QPointer null and do nothing.
FxShotModel::~FxShotModel()
{
    m_queue.waitForDone();
}

void FxShotModel::setEngines(std::shared_ptr<const FxSelfTest::Engines> e)
{
    engines() = std::move(e);
}

int FxShotModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant FxShotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sections.size())
        return {};
    const FxShotSection &s = m_sections.at(index.row());
    switch (role) {
    case SectionIdRole:
        return s.id;
    case TitleRole:
        return s.title;
    case ColumnsRole:
        return s.columns;
    case TileWRole:
        return s.tileW;
    case TileHRole:
        return s.tileH;
    case RowsRole:
        // m_rows runs parallel to m_sections, so one row number serves both.
        return m_rows.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> FxShotModel::roleNames() const
{
    return {{SectionIdRole, "sectionId"}, {TitleRole, "title"}, {ColumnsRole, "columns"},
            {TileWRole, "tileW"},         {TileHRole, "tileH"}, {RowsRole, "rows"}};
}

QStringList FxShotModel::reportColumns() const
{
    QStringList out;
    // Splitting an empty text would give one empty line, and so one empty column.
    if (m_text.isEmpty())
        return out;
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    // A report of 120 lines gives columns of 50, 50 and 20.
    for (qsizetype i = 0; i < lines.size(); i += 50)
        out.append(lines.mid(i, 50).join(QLatin1Char('\n')));
    return out;
}

void FxShotModel::setSettings(SettingsStore *settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit settingsChanged();
}

void FxShotModel::load(const QString &kind)
{
    // A call without settings leaves m_started unset, so the view can call again once they are
    // there.
    if (m_started || !m_settings)
        return;
    m_started = true;
    // A second model in the same QML engine reuses the provider, which the engine owns. Without an
    // engine the model still builds.
    if (QQmlEngine *engine = qmlEngine(this); engine && !engine->imageProvider(QStringLiteral("fxshots")))
        engine->addImageProvider(QStringLiteral("fxshots"), new ShotImages);
    QPointer<FxShotModel> self(this);
    // The job holds its own reference, so a later setEngines() does not affect a running build.
    const std::shared_ptr<const FxSelfTest::Engines> e = engines();
    // The store outlives every page: it is the process's.
    const SettingsStore *settings = m_settings;
    m_queue.start([self, kind, e, settings] {
        FxShots::build(
            kind, *e, *settings,
            [self](const FxShotSection &s) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [self, s] {
                    if (self)
                        self->add(s);
                });
            },
            [self](const QString &t) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [self, t] {
                    if (self) {
                        self->m_text = t;
                        emit self->changed();
                    }
                });
            });
        // Posted last, so busy ends after the sections and the text have arrived. It also runs
        // when build() returned early without handing over anything.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (self) {
                self->m_busy = false;
                emit self->changed();
            }
        });
    });
}

// Only the worker has finished when this returns; the posted results still need the event loop to
// run.
void FxShotModel::waitForBuild()
{
    m_queue.waitForDone();
}

void FxShotModel::add(const FxShotSection &section)
{
    QVariantList rows;
    for (const QList<FxShotTile> &row : FxShots::rows(section)) {
        QVariantList tiles;
        for (const FxShotTile &t : row)
            tiles.append(QVariantMap{{QStringLiteral("tileId"), t.id},
                                     {QStringLiteral("title"), t.title},
                                     {QStringLiteral("source"), ShotImages::add(t.image)}});
        rows.append(QVariant(tiles));
    }
    // Both lists grow between begin and end, so a view reading the new row finds its section and
    // its tiles.
    beginInsertRows({}, int(m_sections.size()), int(m_sections.size()));
    m_sections.append(section);
    m_rows.append(rows);
    endInsertRows();
}
