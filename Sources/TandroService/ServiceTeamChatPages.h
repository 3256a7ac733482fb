#pragma once
// Link previews for the team chat, answered only from the few pages the stand-in serves itself
// (GET /v1/chat/pages/:slug): the service never fetches an address a client names, so a preview
// cannot reach into another host or the service's own network.

class TandroService;
struct ServiceReply;
struct ServiceRequest;

namespace ServiceTeamChatPages {

void install(TandroService &service);
// GET .../chat/unfurl?url=: {"ok", "title", "description", "siteName", "image"}.
ServiceReply unfurl(TandroService &service, const ServiceRequest &request);

} // namespace ServiceTeamChatPages
