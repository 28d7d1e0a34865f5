#include "web/site.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iterator>

namespace web {
namespace {

std::string_view typeOf(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  return "text/css; charset=utf-8";
}

// A Sec-WebSocket-Key is the Base64 of 16 bytes.
bool validKey(std::string_view key) {
  if (key.size() != 24 || !key.ends_with("==")) return false;
  std::array<unsigned char, 18> out{};
  return EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(key.data()), 24) == 18;
}

// Whether the comma-separated list of subprotocols `offered` holds `name`;
// their names are compared exactly, as the browser compares the one chosen.
bool offers(std::string_view offered, std::string_view name) {
  while (!offered.empty()) {
    const auto comma = offered.find(',');
    auto item = offered.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item == name) return true;
    offered = comma == std::string_view::npos ? std::string_view() : offered.substr(comma + 1);
  }
  return false;
}

Answer refuse(int status, std::string_view why, std::string_view extra = {}) {
  return {status, Response(status, "text/plain; charset=utf-8", std::string(why) + "\n", extra)};
}

}  // namespace

Answer Refuse(int status) {
  return refuse(status, status == 431 ? "Request head too large." : "Bad request.");
}

Site Site::Load(const std::filesystem::path& dir, std::vector<std::string>& missing) {
  Site s;
  for (const auto name : pageFiles) {
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) {
      missing.emplace_back(name);
      continue;
    }
    std::string body{std::istreambuf_iterator<char>(in), {}};
    s.files["/" + std::string(name)] = {std::string(typeOf(name)), std::move(body)};
  }
  return s;
}

Answer Site::Respond(const Request& req, const std::vector<std::string>& origins) const {
  if (req.method != "GET") return refuse(405, "Only GET is served.", "Allow: GET\r\n");
  std::string_view path = req.target;
  path = path.substr(0, path.find('?'));
  if (path == "/ws") {
    if (!HasToken(req.Header("upgrade"), "websocket") ||
        !HasToken(req.Header("connection"), "upgrade")) {
      return refuse(426, "This is a WebSocket endpoint.", "Upgrade: websocket\r\n");
    }
    if (req.Header("sec-websocket-version") != "13") {
      return refuse(426, "WebSocket version 13 only.", "Sec-WebSocket-Version: 13\r\n");
    }
    const std::string key = req.Header("sec-websocket-key");
    if (!validKey(key)) return refuse(400, "Bad Sec-WebSocket-Key.");
    if (!OriginAllowed(req, origins)) return refuse(403, "Origin not allowed.");
    const bool telnet = offers(req.Header("sec-websocket-protocol"), telnetProtocol);
    std::string head =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        AcceptKey(key) + "\r\n";
    if (telnet) head += "Sec-WebSocket-Protocol: " + std::string(telnetProtocol) + "\r\n";
    return {101, head + "\r\n", true, telnet};
  }
  if (path == "/") path = "/index.html";
  const auto f = files.find(path);
  if (f == files.end()) return refuse(404, "Not found.");
  return {200, Response(200, f->second.type, f->second.body,
                        "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
                        "Content-Security-Policy: default-src 'self'; style-src 'self' "
                        "'unsafe-inline'; frame-ancestors 'none'\r\n")};
}

}  // namespace web
