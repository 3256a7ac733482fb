#pragma once
// Where the app's web links go: the web portal's address (a build setting; TANDRO_WEB_BASE in
// the environment overrides it), and the public website's pages, which follow that override too,
// so a development run against a local service sends no link to the real sites.

#include <QString>

class PgWeb
{
public:
    // The web portal without a trailing "/".
    static QString base();
    // A page of the web portal; path starts with "/".
    static QString page(const QString &path);
    // A page of the public website as built in; with the override, the same path, query and
    // fragment under the overriding address.
    static QString site(const QString &url);
};
