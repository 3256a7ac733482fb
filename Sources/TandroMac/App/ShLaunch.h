#pragma once
// Starts every long-lived shell service once per process, whichever start path comes first:
// the app's launch or the root view appearing.

class ShLaunch
{
public:
    static void run();
    static bool done();
};
