#pragma once
// Keeps what a password field holds away from assistive technologies.

namespace ShSecretText {

// Every client of the accessibility bus, not only a screen reader, can read a field's text and
// hears each edit with the text removed and inserted; for a password field that is the password.
// Installed once the application exists: a password field is read as one by its name, its text
// as the bullets it draws, and its edits never leave the process.
void guardPasswordFields();

} // namespace ShSecretText
