#include "exporter/http_server.h"

#include <microhttpd.h>
#include <unistd.h>

#include <cstring>

namespace {

MHD_Daemon* server;
ScrapeHandler scrape;

// Limits on what clients may hold: every connection is served by the one event loop, so a
// client that stalls only waits on its own socket, and one that holds its connection idle
// loses it after the timeout.
constexpr unsigned connectionLimit = 64;
constexpr unsigned connectionTimeoutSeconds = 10;

MHD_Result Respond(MHD_Connection* connection, unsigned status, std::string body,
                   const char* contentType) {
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

// OpenMetrics when the scraper lists it among what it accepts.
ExpositionFormat Asked(MHD_Connection* connection) {
    const char* accept =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT);
    return accept && std::strstr(accept, "application/openmetrics-text")
               ? ExpositionFormat::OpenMetrics
               : ExpositionFormat::PrometheusText;
}

MHD_Result Serve(void*, MHD_Connection* connection, const char* url, const char* method,
                 const char*, const char*, size_t* uploadSize, void** state) {
    // The first call brings the headers, the next ones any body (read and dropped); the
    // request is answered once it is all in.
    if (!*state) {
        *state = connection;
        return MHD_YES;
    }
    if (*uploadSize) {
        *uploadSize = 0;
        return MHD_YES;
    }
    constexpr char plain[] = "text/plain; charset=utf-8";
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
        std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
        return Respond(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Only GET is served.\n", plain);
    if (std::strcmp(url, "/metrics") != 0)
        return Respond(connection, MHD_HTTP_NOT_FOUND, "Not found: the metrics are at /metrics.\n",
                       plain);
    const ExpositionFormat format = Asked(connection);
    std::string body;
    scrape(format, body);
    return Respond(connection, MHD_HTTP_OK, std::move(body), ExpositionContentType(format));
}

} // namespace

bool StartHttpServer(int fd, ScrapeHandler handler, std::string& error) {
    scrape = handler;
    server = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ERROR_LOG, 0, nullptr, nullptr,
        Serve, nullptr, MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_CONNECTION_LIMIT, connectionLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, connectionTimeoutSeconds, MHD_OPTION_END);
    if (!server) {
        close(fd);
        error = "the HTTP server did not start";
        return false;
    }
    return true;
}

void StopHttpServer() {
    if (server) MHD_stop_daemon(server);
    server = nullptr;
}
