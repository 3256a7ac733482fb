#pragma once
// The help assistant's own window, used while a meeting runs: one at a time, brought forward
// when asked again; its conversation goes when it closes. Main thread only.

class ShPopupHost;
struct ShPopupShell;

class ShHelpWindow
{
public:
    static ShPopupHost &host();
    static void open(const ShPopupShell &shell);
    static void close();
};
