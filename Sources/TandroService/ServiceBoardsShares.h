#pragma once
// The people a whiteboard is shared with: listed for anyone with access, added by e-mail
// address (someone of the caller's academy) and removed by the board's owner or editors.

class TandroService;

namespace ServiceBoardsShares {

void install(TandroService &service);

} // namespace ServiceBoardsShares
