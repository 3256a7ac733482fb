#pragma once
// How one wait of the loopback listener ended.

#include <QString>

struct ShLoopbackResult
{
    enum class Kind {
        code,      // the browser brought a well-formed code
        error,     // the browser brought an error, or neither a code nor a usable error
        timeout,   // the time ran out
        cancelled, // the listener was cancelled
        failed,    // there was no socket, or waiting on it failed
    };

    Kind kind = Kind::failed;
    QString code;  // only for Kind::code
    QString error; // only for Kind::error

    bool operator==(const ShLoopbackResult &) const = default;
};
