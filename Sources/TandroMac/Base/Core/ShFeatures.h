#pragma once
// Whether a feature whose area this build may lack can act, and the sentence its control shows
// when it cannot. The areas with such controls are handed one; the app answers from what its
// composition root wired.

#include <QString>

class ShFeatures
{
public:
    enum class Feature {
        // Settings, the help assistant, feedback, the checklist and the profile cards.
        MenuTargets,
        Share,
        Chat,
        // The Tasks page: opening and creating tasks.
        Tasks,
        // The cloud recordings' player and the local recordings' conversion.
        Recordings,
    };

    static inline const QString kNotBuilt = QStringLiteral("Not available in this version yet");

    virtual ~ShFeatures() = default;
    // Empty when the feature can act, else why not.
    virtual QString whyNot(Feature feature) const = 0;
    bool can(Feature feature) const { return whyNot(feature).isEmpty(); }
};
