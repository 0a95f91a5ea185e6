// The message window, replaced for the log client's tests: it prints its text on standard
// error and returns at once, as if the user had acknowledged it.
#pragma once

// When set, the window fails while it reports, as a fatal error inside it would.
extern bool ackMessageFails;
