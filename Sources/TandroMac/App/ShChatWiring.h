#pragma once
// The team chat's wiring: the app's active state for read reports, the background poller with
// the shell's cards, presence and meeting state, started once someone is signed in, and the
// opening of a conversation that a card or a notification asks for.

class ShChatWiring
{
public:
    // Once; repeats do nothing.
    static void start();
};
