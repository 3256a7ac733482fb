#pragma once
// The test checklist's one window; closing it saves the marks and notes. Main thread.

class ShChecklistModel;
class ShPopupHost;
struct ShPopupShell;
class Workspace;

class ShChecklist
{
public:
    // The checklist window over `model`, which is saved when the window closes.
    static void open(const ShPopupShell &shell, ShChecklistModel &model);
    static void openLogFolder(Workspace &workspace);
    static ShPopupHost &host();
};
