// GET /metrics over HTTP, served by libmicrohttpd on a thread of its own.
#pragma once

#include <string>

#include "exporter/exposition.h"

// Fills body with the metrics in the format asked for; called on the server's thread.
using ScrapeHandler = void (*)(ExpositionFormat format, std::string& body);

// Starts serving on the listening socket fd (which the server then owns). Gives false, with
// the reason in error, when the server cannot start.
bool StartHttpServer(int fd, ScrapeHandler handler, std::string& error);
void StopHttpServer();
