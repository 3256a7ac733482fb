#pragma once
// Input watch as an event filter on the application: it sees every key and mouse press of the
// app's windows before they are delivered.

#include "../InputMonitor.h"

class LinuxInputMonitor : public InputMonitor
{
public:
    std::unique_ptr<InputWatch> watch(Handler handler) override;
};
