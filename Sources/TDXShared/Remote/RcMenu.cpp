#include "RcMenu.h"

#include "RmText.h"
#include "tdx_rm_core.h"

#include <new>

namespace tandro::rc {

namespace {

bool Skipped(const std::u32string &id)
{
    return id.empty() || id == U"__screen__" || id == U"__self__" || rm::EndsWith(id, U"|screen");
}

} // namespace

std::vector<Row> BuildMenu(const MenuInput &input)
{
    std::vector<Row> rows;
    if (!input.controller.empty())
        rows.push_back({TDX_RM_ROW_STOP, U"Stop remote control", false, {}});
    rows.push_back({TDX_RM_ROW_AUTO_ACCEPT, U"Auto accept all requests", input.autoAccept, {}});
    rows.push_back({TDX_RM_ROW_SHARE_CLIPBOARD, U"Share clipboard", input.shareClipboard, {}});
    rows.push_back({TDX_RM_ROW_SEPARATOR, {}, false, {}});
    rows.push_back({TDX_RM_ROW_GIVE_HEADER, U"Give mouse/keyboard control to:", false, {}});
    const std::size_t firstPeer = rows.size();
    for (const Peer &peer : input.peers) {
        if (Skipped(peer.identity))
            continue;
        bool seen = false;
        for (std::size_t i = firstPeer; i < rows.size() && !seen; ++i)
            seen = rows[i].identity == peer.identity;
        if (seen)
            continue;
        rows.push_back({TDX_RM_ROW_PEER, peer.name.empty() ? peer.identity : peer.name,
                        peer.identity == input.controller, peer.identity});
    }
    if (rows.size() == firstPeer)
        rows.push_back({TDX_RM_ROW_NOBODY, U"No one else is in the meeting", false, {}});
    return rows;
}

} // namespace tandro::rc

struct tdx_rm_menu
{
    tandro::rc::MenuInput input;
    std::vector<tandro::rc::Row> rows;
    std::vector<std::string> texts;
    std::vector<std::string> ids;
};

extern "C" {

tdx_rm_menu *tdx_rm_menu_new(const char *controller, int autoAccept, int shareClipboard)
{
    auto *m = new (std::nothrow) tdx_rm_menu{};
    if (!m)
        return nullptr;
    m->input.controller = tandro::rm::Wide(controller);
    m->input.autoAccept = autoAccept != 0;
    m->input.shareClipboard = shareClipboard != 0;
    return m;
}

void tdx_rm_menu_add_peer(tdx_rm_menu *m, const char *identity, const char *name)
{
    if (m)
        m->input.peers.push_back({tandro::rm::Wide(identity), tandro::rm::Wide(name)});
}

int tdx_rm_menu_build(tdx_rm_menu *m)
{
    if (!m)
        return 0;
    m->rows = tandro::rc::BuildMenu(m->input);
    m->texts.clear();
    m->ids.clear();
    for (const auto &row : m->rows) {
        m->texts.push_back(tandro::rm::Narrow(row.text));
        m->ids.push_back(tandro::rm::Narrow(row.identity));
    }
    return int(m->rows.size());
}

static bool InRows(const tdx_rm_menu *m, int row)
{
    return m && row >= 0 && std::size_t(row) < m->rows.size();
}

int tdx_rm_menu_row_kind(const tdx_rm_menu *m, int row)
{
    return InRows(m, row) ? m->rows[std::size_t(row)].kind : TDX_RM_ROW_SEPARATOR;
}

int tdx_rm_menu_row_checked(const tdx_rm_menu *m, int row)
{
    return InRows(m, row) && m->rows[std::size_t(row)].checked ? 1 : 0;
}

const char *tdx_rm_menu_row_text(const tdx_rm_menu *m, int row)
{
    return InRows(m, row) ? m->texts[std::size_t(row)].c_str() : "";
}

const char *tdx_rm_menu_row_id(const tdx_rm_menu *m, int row)
{
    return InRows(m, row) ? m->ids[std::size_t(row)].c_str() : "";
}

void tdx_rm_menu_free(tdx_rm_menu *m)
{
    delete m;
}
}
