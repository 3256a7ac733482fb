#pragma once
// "--convert" followed by a local recording (".tdxrec", any case) on the command line opens
// the recording converter for that file; every such pair is handled.

#include <QStringList>

class ShOpenFiles
{
public:
    static void fromArguments(const QStringList &arguments);
};
