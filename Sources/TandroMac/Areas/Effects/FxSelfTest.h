#pragma once
// Checks without a camera that every effect can be drawn on the sample face and that the
// engines behind the effects work here; a plain-text report, one check a line, ending with the
// count of checks and failures. Synchronous; run off the main thread.

#include "FxSample.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

class SettingsStore;

class FxSelfTest
{
public:
    // The person mask engine on the sample picture.
    struct Person
    {
        double share = 0; // of the picture, 0..1
        double ms = 0;    // per frame
    };
    // The face engine on the sample picture: the 468-point mesh tracker (or the reason it did
    // not run) and the face detector's boxes.
    struct Face
    {
        struct Mesh
        {
            bool found = false;
            // Eye distance, roll, yaw, pitch, mouth, eye openness (263 side, 33 side).
            std::array<float, 7> probe{};
            double ms = 0; // per mesh run
        };
        std::optional<Mesh> mesh;
        QString noMesh;
        bool detector = true; // false: the mesh tracker seeds from the picture's centre
        bool found = false;
        float eyes = 0, roll = 0; // eye distance in pixels, roll in radians
        double ms = 0;            // per run
    };
    using Nv12 = std::vector<uint8_t>;

    // What the engines above this library contribute. An engine this build lacks is reported as
    // absent; one that cannot run says why (which model is missing).
    class Engines
    {
    public:
        virtual ~Engines() = default;
        // The picture through colour filter 1..7 (a null picture when the filter failed);
        // nothing when the build has no colour filters.
        virtual std::optional<QImage> grade(const QImage &picture, int filter) const = 0;
        // The noise suppressor's own report; nothing when the build has none.
        virtual std::optional<QString> noise() const = 0;
        // Loads the model sets and gives their status lines.
        virtual QStringList models() const = 0;
        virtual std::expected<Person, QString> person(const Nv12 &nv12, int width, int height) const = 0;
        virtual std::expected<Face, QString> face(const Nv12 &nv12, int width, int height) const = 0;
    };
    // A build with none of the engines: only the effects library's own checks run.
    class NoEngines final : public Engines
    {
    public:
        std::optional<QImage> grade(const QImage &, int) const override { return std::nullopt; }
        std::optional<QString> noise() const override { return std::nullopt; }
        QStringList models() const override { return {}; }
        std::expected<Person, QString> person(const Nv12 &, int, int) const override
        {
            return std::unexpected(QStringLiteral("no person mask engine in this build"));
        }
        std::expected<Face, QString> face(const Nv12 &, int, int) const override
        {
            return std::unexpected(QStringLiteral("no face engine in this build"));
        }
    };

    // `settings` decides the effects tier if this is its first reader.
    static QString run(const Engines &engines, const SettingsStore &settings);
    struct Line
    {
        QString text;
        bool ok = false;
    };
    static Line line(const QString &name, const FxSample::Result &r, int minChanged);
};
