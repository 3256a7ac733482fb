#pragma once
// A feature that puts rows into the share bar's menus (annotation, remote control): asked each
// time a menu is built; it may add rows or replace a row by its id.

class QString;
class ScBarMenu;

class ScBarMenuContributor
{
public:
    virtual ~ScBarMenuContributor() = default;
    // `owner` names the menu: "bar.more", "bar.audio", "bar.video", "bar.participants", "bar.share", "bar.chat".
    virtual void addRows(const QString &owner, ScBarMenu &menu) = 0;
};
