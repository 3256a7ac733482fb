#pragma once
// Files sent in a meeting's chat: POST /v1/meetings/:id/chat/files?name= takes the file's bytes
// from a member of the meeting (the host's sign-in or a chat token of that meeting) and answers
// {"url"}: an address with an unguessable id, GET /v1/chat-files/:id, that serves the file back
// with a content type from its name. The bytes are kept on disk under a random id, never under
// the sender's name.

#include <QString>

class TandroService;

namespace ServiceChatFiles {

// 25 MiB, as the app allows; the connection's body bound applies first.
inline constexpr qsizetype kMaxBytes = 25 * 1024 * 1024;
inline constexpr qsizetype kNameMax = 255;

void install(TandroService &service);
bool ensureSchema(TandroService &service);
// Where the files go; the service's application data folder unless set.
void setFolder(TandroService &service, const QString &folder);
QString folder(TandroService &service);
// Why a file name is refused; empty when it is fine.
QString nameProblem(const QString &name);

} // namespace ServiceChatFiles
