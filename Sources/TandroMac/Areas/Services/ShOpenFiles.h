#pragma once
// "--convert" followed by a local recording (".tdxrec", any case) on the command line opens
// the recording converter for that file; every such pair is handled.

#include <QStringList>

class ShServicesHost;

class ShOpenFiles
{
public:
    // host: the converter's area; without one the window only comes forward.
    static void fromArguments(const QStringList &arguments, ShServicesHost *host);
};
