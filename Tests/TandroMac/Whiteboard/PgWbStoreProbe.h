#pragma once
// Sets up states of the whiteboard store that the service or the canvas would bring, for tests
// of what reads them.

#include "PgWbStore.h"

struct PgWbStoreProbe
{
    PgWbStore &s;

    PgWbDoc &wb() { return s.m_wb; }
    bool &open() { return s.m_open; }
    bool &readOnly() { return s.m_readOnly; }
    QStringList &sel() { return s.m_sel; }
    int &saveState() { return s.m_saveState; }
    double &zoom() { return s.m_zoom; }
    double &panX() { return s.m_panX; }
    QSizeF &viewSize() { return s.m_viewSize; }
    bool &fitPending() { return s.m_fitPending; }
    QList<PgWbMeta> &wbList() { return s.m_wbList; }
    bool &listLoaded() { return s.m_listLoaded; }
    QString &pageToast() { return s.m_pageToast; }
    bool &pageToastOk() { return s.m_pageToastOk; }
    PgWbToolOptions &options() { return s.m_opt; }
    int pasteN() const { return s.m_pasteN; }
    int conflicts() const { return s.m_conflicts; }
    const std::function<void()> &broadcastBoard() const { return s.m_broadcastBoard; }
};
