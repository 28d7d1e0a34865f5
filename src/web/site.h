// What the web listener answers: the browser client page and its assets,
// kept in memory, and the WebSocket opening handshake at /ws.
//
// Thread safety: immutable once loaded; Respond may run on any thread.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "web/http.h"

namespace web {

// Where the page's files are served from: a directory holding them under
// these names.
inline constexpr std::string_view pageFiles[] = {
    "index.html", "client.js", "telnet.js", "client.css", "xterm.js", "xterm.css", "addon-fit.js"};

// The WebSocket subprotocol whose binary messages carry the same telnet
// stream as a TCP connection (mudstandards.org); without it text messages
// carry lines.
inline constexpr std::string_view telnetProtocol = "telnet.mudstandards.org";

struct Answer {
  int status = 0;
  std::string bytes;     // the whole response
  bool upgrade = false;  // 101: the connection now carries WebSocket frames
  bool telnet = false;   // ... and speaks telnetProtocol
};

// A refusal with `status` for a request that could not be read (400, 431).
Answer Refuse(int status);

class Site {
 public:
  // Reads every file of pageFiles from `dir`; the names of those it cannot
  // read are added to `missing` (they answer 404).
  static Site Load(const std::filesystem::path& dir, std::vector<std::string>& missing);

  // The answer to `req`. GET / (or /index.html) and the other files give
  // them; GET /ws with a valid handshake from an allowed origin (see
  // OriginAllowed with `origins`) upgrades, choosing telnetProtocol when
  // Sec-WebSocket-Protocol lists it (exactly) and no subprotocol otherwise;
  // anything else is refused with its status: 400, 403, 404, 405 or 426.
  Answer Respond(const Request& req, const std::vector<std::string>& origins) const;

 private:
  struct File {
    std::string type, body;
  };
  std::map<std::string, File, std::less<>> files;  // by target path, "/index.html"
};

}  // namespace web
