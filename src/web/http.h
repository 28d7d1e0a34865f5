// HTTP/1.1 request heads, and the WebSocket opening handshake on top of
// them. Pure: bytes in, a request or a response out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

inline constexpr std::size_t maxHead = 8192;  // bytes of a request line and its headers

struct Request {
  std::string method, target, version;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower case, values trimmed

  // The values of header `name` (lower case) joined with ", "; empty when absent.
  std::string Header(std::string_view name) const;
  bool Has(std::string_view name) const;
};

enum class Parsed { Incomplete, Done, Bad, TooLarge };

// Parses the request head at the front of `bytes` into `req`. On Done,
// `used` is the length of the head, its blank line included; the rest is
// what followed it. Incomplete while no blank line has come within maxHead
// bytes, TooLarge after. Lines end in CR LF or a bare LF.
Parsed ParseRequest(std::string_view bytes, Request& req, std::size_t& used);

// Whether the comma-separated header value `value` holds `token`, in any
// letter case.
bool HasToken(std::string_view value, std::string_view token);

// Sec-WebSocket-Accept for the client's Sec-WebSocket-Key `key`: Base64 of
// the SHA-1 of the key and the protocol's GUID.
std::string AcceptKey(std::string_view key);

// Whether the page of the request's Origin may open the WebSocket: when the
// origin is one of `allowed`, in any letter case. The Host header plays no
// part: a page on a name rebound to the server's address (DNS rebinding)
// sends a Host that matches its origin. A request without an Origin comes
// from no browser page and is let in.
bool OriginAllowed(const Request& req, const std::vector<std::string>& allowed);

// The origins of the pages the web listener serves itself when it listens
// on `host` (an address or name) and `port`: http://HOST:PORT (and
// http://HOST for port 80), and when `host` is a loopback address or
// localhost, also http://127.0.0.1:PORT, http://localhost:PORT and
// http://[::1]:PORT. An IPv6 address is bracketed.
std::vector<std::string> OwnOrigins(std::string_view host, std::string_view port);

// A whole response: the status line, the headers (Content-Length,
// Connection: close and `extra`, each line ending in CR LF) and `body`.
std::string Response(int status, std::string_view contentType, std::string_view body,
                     std::string_view extra = {});

}  // namespace web
