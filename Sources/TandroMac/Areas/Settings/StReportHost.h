#pragma once
// How the Statistics page opens the problem-report form, which lives above the settings.

class StReportHost
{
public:
    virtual ~StReportHost() = default;
    // The form fills in the running meeting's code itself.
    virtual void openProblemReport() = 0;
};
