#pragma once
// One downloadable speech model: its key, its name for the user, its file, its path on the
// second download source, and the size and digest the complete file must have.

#include <QString>

struct CcModelInfo
{
    QString id;
    QString label;
    QString file;
    QString urlPath;
    QString sha256; // 64 lowercase hex digits; empty while unknown, and then never installed
    qint64 bytes = 0;
};
