// The kit's message window: a one-line text with an "ACK" button.
#pragma once

// Size of the message buffer, its NUL included: a message has at most 199 characters.
constexpr int AckMessageBufSize = 200;

// Formats the message by printf rules, shows it in a small window of its own placed by the
// mouse cursor, and returns once the user acknowledged it: the "ACK" button, Enter,
// Escape, or closing the window. On a display that takes no input it returns once the
// window has been shown, as if acknowledged. A message of 200 characters or more is fatal.
void AckMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
