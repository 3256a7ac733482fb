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
#include <functional>
#include <optional>
#include <vector>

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

    // What the engines above this library contribute; an empty function is reported as absent.
    // An engine that cannot run says why (which model is missing).
    struct Engines
    {
        std::function<QImage(const QImage &, int filter)> grade;
        std::function<QString()> noise;
        // Loads the model sets and gives their status lines.
        std::function<QStringList()> models;
        std::function<std::expected<Person, QString>(const Nv12 &, int width, int height)> person;
        std::function<std::expected<Face, QString>(const Nv12 &, int width, int height)> face;
    };

    static QString run(const Engines &engines);
    struct Line
    {
        QString text;
        bool ok = false;
    };
    static Line line(const QString &name, const FxSample::Result &r, int minChanged);
};
