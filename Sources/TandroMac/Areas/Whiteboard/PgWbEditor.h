#pragma once
// The board editor's chrome as a view model over the whiteboard store: title and rename, save
// state, zoom steps and label, undo and redo, the board and insert menus, the copy-link action.
// One per editor page; main thread only.

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <cmath>
#include <qqmlintegration.h>

#include "PgWbMeeting.h"
#include "PgWbStore.h"
#include "PgWbMenuRows.h"
#include "ShRowModel.h"
#include "TdxPropertySignals.h"


// The tool fields the tool strip and its options show; colours are 0xRRGGBB.
struct PgWbToolState
{
    Q_GADGET
    QML_VALUE_TYPE(pgWbToolState)
    Q_PROPERTY(int tool MEMBER tool)
    Q_PROPERTY(int shape MEMBER shape)
    Q_PROPERTY(int color MEMBER color)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(int stickyColor MEMBER stickyColor)
    Q_PROPERTY(int hlColor MEMBER hlColor)
    Q_PROPERTY(double hlWidth MEMBER hlWidth)
    Q_PROPERTY(int shapeStroke MEMBER shapeStroke)
    Q_PROPERTY(bool shapeFill MEMBER shapeFill)
    Q_PROPERTY(double textSize MEMBER textSize)
    Q_PROPERTY(bool readOnly MEMBER readOnly)

public:
    // No tool while there is no store.
    int tool = -1;
    // The pen's and the highlighter's colour and width.
    int color = 0, hlColor = 0;
    double width = 0, hlWidth = 0;
    // Which shape, its outline, and whether it is filled.
    int shape = 0, shapeStroke = 0;
    bool shapeFill = false;
    // Sticky notes' colour; text's size.
    int stickyColor = 0;
    double textSize = 0;
    bool readOnly = false;
    bool operator==(const PgWbToolState &) const = default;
};

class PgWbEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
    Q_PROPERTY(QString boardId READ boardId NOTIFY boardIdChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString titleTip READ titleTip NOTIFY titleTipChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(int saveState READ saveState NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY saveTextChanged)
    Q_PROPERTY(QString zoomLabel READ zoomLabel NOTIFY zoomLabelChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(int tool READ tool NOTIFY toolChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(QString meName READ meName NOTIFY meNameChanged)
    // The open board's owner as the service names it; empty for a meeting's board.
    Q_PROPERTY(QString ownerId READ ownerId NOTIFY ownerIdChanged)
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY ownerNameChanged)
    Q_PROPERTY(QString meId READ meId NOTIFY meIdChanged)
    Q_PROPERTY(bool renaming READ renaming NOTIFY renamingChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    // The board and insert menus' entries (PgWbMenuList rows).
    Q_PROPERTY(QAbstractItemModel *menuItems READ menuItems CONSTANT)
    Q_PROPERTY(QAbstractItemModel *insertItems READ insertItems CONSTANT)
    Q_PROPERTY(PgWbToolState toolState READ toolState NOTIFY toolStateChanged)
    // A meeting's live board: its tool strip drives the live board's store instead.
    Q_PROPERTY(PgWbMeeting *live READ live WRITE setLive NOTIFY liveChanged)
    // The store the editor works on without a live board; the view sets the shared one.
    Q_PROPERTY(PgWbStore *store READ ownStore WRITE setStore NOTIFY storeChanged)

public:
    explicit PgWbEditor(QObject *parent = nullptr);
    // Tests give their own store; the app's views the shared one.
    void setStore(PgWbStore *store);
    PgWbStore *ownStore() const { return m_ownStore; }
    // The store worked on: the live board's while there is one.
    PgWbStore *store() const { return m_store; }
    PgWbMeeting *live() const { return m_live; }
    void setLive(PgWbMeeting *live);

    bool open() const;
    QString boardId() const;
    QString title() const;
    QString titleTip() const;
    bool readOnly() const;
    int saveState() const;
    QString saveText() const { return saveText(saveState()); }
    QString zoomLabel() const;
    bool canUndo() const;
    bool canRedo() const;
    int tool() const;
    QString toast() const;
    QString meName() const;
    QString ownerId() const { return m_store ? m_store->ownerId() : QString(); }
    QString ownerName() const { return m_store ? m_store->ownerName() : QString(); }
    QString meId() const { return m_store ? m_store->userId() : QString(); }
    bool renaming() const { return m_renaming; }
    QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    int elementCount() const;
    PgWbMenuRows::Model *menuItems() const { return m_menuItems; }
    PgWbMenuRows::Model *insertItems() const { return m_insertItems; }

    static double zoomInTarget(double zoom);
    static double zoomOutTarget(double zoom);
    static QString zoomText(double zoom);
    static QString saveText(int state);
    // The board's web link; empty for a board without an id.
    static QString link(const QString &id);

    Q_INVOKABLE void back();
    Q_INVOKABLE void startRename();
    Q_INVOKABLE void commitRename(bool save);
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void zoomTo(double zoom);
    Q_INVOKABLE void zoomFit();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void setTool(int tool);
    Q_INVOKABLE void copyLink();
    // A choice in a tool's options: writes the store's field, then makes that field's tool current.
    Q_INVOKABLE void pick(const QString &field, const QVariant &value);
    // Swatches of "pen", "highlighter" or "sticky": {value, name} in order, one model each, made
    // when first asked for.
    Q_INVOKABLE QAbstractItemModel *palette(const QString &which);
    // Whether a thickness or size choice counts as the current one.
    Q_INVOKABLE static bool sameSize(double a, double b) { return std::abs(a - b) < 0.01; }
    PgWbToolState toolState() const;
    // Runs a menu entry by its id: menu "board" or "insert".
    Q_INVOKABLE void choose(const QString &menu, int id);

signals:
    // Any change of the store or the rename field (the canvas repaints); the properties that
    // differ then signal on their own.
    void changed();
    TDX_PROPERTY_SIGNAL void openChanged();
    TDX_PROPERTY_SIGNAL void boardIdChanged();
    TDX_PROPERTY_SIGNAL void titleChanged();
    TDX_PROPERTY_SIGNAL void titleTipChanged();
    TDX_PROPERTY_SIGNAL void readOnlyChanged();
    TDX_PROPERTY_SIGNAL void saveStateChanged();
    TDX_PROPERTY_SIGNAL void saveTextChanged();
    TDX_PROPERTY_SIGNAL void zoomLabelChanged();
    TDX_PROPERTY_SIGNAL void canUndoChanged();
    TDX_PROPERTY_SIGNAL void canRedoChanged();
    TDX_PROPERTY_SIGNAL void toolChanged();
    TDX_PROPERTY_SIGNAL void toastChanged();
    TDX_PROPERTY_SIGNAL void meNameChanged();
    TDX_PROPERTY_SIGNAL void ownerIdChanged();
    TDX_PROPERTY_SIGNAL void ownerNameChanged();
    TDX_PROPERTY_SIGNAL void meIdChanged();
    TDX_PROPERTY_SIGNAL void renamingChanged();
    TDX_PROPERTY_SIGNAL void renameTextChanged();
    TDX_PROPERTY_SIGNAL void elementCountChanged();
    TDX_PROPERTY_SIGNAL void toolStateChanged();
    void liveChanged();
    void storeChanged();
    // The rename field should take the keyboard focus; the canvas should take it back.
    void renameFocus();
    void boardFocus();

private:
    bool owned() const;
    QList<PgWbMenuRow> menuRows() const;
    void use(PgWbStore *store);

    QPointer<PgWbStore> m_ownStore;
    QPointer<PgWbStore> m_store;
    QPointer<PgWbMeeting> m_live;
    QMetaObject::Connection m_link;
    bool m_renaming = false;
    QString m_renameText;
    // A colour of a palette, by its name.
    struct SwatchRow
    {
        int rgb = 0;
        QString name;
        QString key() const { return name; }
        static inline const ShRowFields<SwatchRow> fields{
            {"value", &SwatchRow::rgb},
            {"name", &SwatchRow::name}
        };
        bool operator==(const SwatchRow &) const = default;
    };
    PgWbMenuRows::Model *m_menuItems = nullptr;
    PgWbMenuRows::Model *m_insertItems = nullptr;
    QHash<int, ShRowModel<SwatchRow> *> m_palettes;
    TdxPropertySignals m_propertySignals;
};
