// The socket the HTTP server listens on, bound before the server starts so that a port in use
// or an address that cannot be had is told in the system's words.
#pragma once

#include <string>

// Binds and listens on ADDR:PORT ("[ADDR]:PORT" for an IPv6 address). Gives the descriptor,
// or -1 with the reason in error.
int ListenOn(const std::string& address, std::string& error);
