#pragma once
// What the Recordings page opens and copies, kept for the test to read; nothing leaves it.

#include "PgRecHub.h"

#include <QList>
#include <QStringList>

class RecOpens : public PgRecHub::Deps
{
public:
    QList<PgRecRow> opened;
    QStringList urls;
    QStringList copied;

    void openPlayer(const PgRecRow &row) override { opened.append(row); }
    void openUrl(const QString &url) override { urls.append(url); }
    void copy(const QString &text) override { copied.append(text); }
};
