#pragma once
// The app's version text and opening links with the default application.

#include <QString>

class Workspace;

class ShSystem
{
public:
    // The application version; "2.0" when it is empty.
    static QString versionText();
    static QString versionFrom(const QString &bundleValue);
    // Opens the text as a URL; a text that is not a URL does nothing.
    static void open(Workspace &workspace, const QString &text);
};
