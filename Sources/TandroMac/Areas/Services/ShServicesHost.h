#pragma once
// What the shell's services reach in areas not below them: a task on the Tasks page (or "new"
// for a new one) and the conversion of a local recording.

class QString;

class ShServicesHost
{
public:
    virtual ~ShServicesHost() = default;

    virtual void openTask(const QString &taskId) = 0;
    // id: an existing board, or empty for a new one from the template.
    virtual void openBoard(const QString &id, const QString &templ) = 0;
    virtual void convertRecording(const QString &path) = 0;
};
