#pragma once
// Loads a seed file into a fresh database: the academy, its people (with their passwords,
// stored only as hashes) and the sample content other areas add.

#include <QJsonObject>
#include <QString>

#include <functional>

class TandroService;

class ServiceSeed
{
public:
    // Seeds once per database; a second call on a seeded database does nothing.
    static bool load(TandroService &service, const QString &file, QString *error);
    static bool apply(TandroService &service, const QJsonObject &seed, QString *error);

    // Areas seed their own sections of the file.
    using Section = std::function<bool(TandroService &, const QJsonObject &seed, QString *error)>;
    static void addSection(Section section);
};
