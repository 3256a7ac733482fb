#pragma once
// The meeting window's modal dialog; the kind says what its primary button does.

#include <QString>

#include <variant>

struct MtDialog
{
    // The participant a remove or rename acts on.
    struct Remove
    {
        QString identity;
        QString name;
    };
    struct Rename
    {
        QString identity;
        QString name;
    };
    enum class Plain { AskUnmute, MuteAll, E2eeSwitchOn, RecConfirm, Note };
    using Kind = std::variant<Plain, Remove, Rename>;

    // Every field has its default, so a dialog can name only the fields it sets.
    int id = 0;
    Kind kind = Plain::Note;
    QString title = {};
    QString message = {};
    QString primary = {};
    QString close = {};
    QString checkLabel = {};
    bool checkOn = false;
    QString text = {};

    bool is(Plain p) const
    {
        const Plain *k = std::get_if<Plain>(&kind);
        return k && *k == p;
    }
};
