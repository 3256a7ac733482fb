#pragma once
// The test checklist's one window; closing it saves the marks and notes. Main thread.

class ShPopupHost;

class ShChecklist
{
public:
    static void open();
    static void openLogFolder();
    static ShPopupHost &host();
};
