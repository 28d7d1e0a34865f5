#include "web/http.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace web {
namespace {

constexpr std::string_view guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool equalFold(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// A token character of a header name or method (RFC 9110 tchar).
bool tchar(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return tchar(c); });
}

std::string_view reason(int status) {
  switch (status) {
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 426:
      return "Upgrade Required";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

}  // namespace

std::string Request::Header(std::string_view name) const {
  std::string out;
  for (const auto& [n, v] : headers) {
    if (n != name) continue;
    if (!out.empty()) out += ", ";
    out += v;
  }
  return out;
}

bool Request::Has(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return h.first == name; });
}

Parsed ParseRequest(std::string_view bytes, Request& req, std::size_t& used) {
  req = {};
  std::size_t at = 0;
  bool first = true;
  for (;;) {
    const auto lf = bytes.find('\n', at);
    if (lf == std::string_view::npos || lf >= maxHead) {
      return bytes.size() >= maxHead ? Parsed::TooLarge : Parsed::Incomplete;
    }
    std::string_view line = bytes.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = lf + 1;
    if (first) {
      // method SP target SP version, each one piece.
      const auto sp1 = line.find(' ');
      const auto sp2 = line.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
      if (sp1 == std::string_view::npos || sp2 == std::string_view::npos ||
          line.find(' ', sp2 + 1) != std::string_view::npos) {
        return Parsed::Bad;
      }
      req.method = line.substr(0, sp1);
      req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
      req.version = line.substr(sp2 + 1);
      if (!token(req.method) || req.target.empty() || !req.version.starts_with("HTTP/1.")) {
        return Parsed::Bad;
      }
      first = false;
      continue;
    }
    if (line.empty()) {
      used = at;
      return Parsed::Done;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !token(line.substr(0, colon))) return Parsed::Bad;
    req.headers.emplace_back(lower(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
}

bool HasToken(std::string_view value, std::string_view want) {
  while (!value.empty()) {
    const auto comma = value.find(',');
    if (equalFold(trim(value.substr(0, comma)), want)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

std::string AcceptKey(std::string_view key) {
  const std::string joined = std::string(key) + std::string(guid);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int n = 0;
  EVP_Digest(joined.data(), joined.size(), digest.data(), &n, EVP_sha1(), nullptr);
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> out{};
  const int len = EVP_EncodeBlock(out.data(), digest.data(), static_cast<int>(n));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(len));
}

bool OriginAllowed(const Request& req, const std::vector<std::string>& allowed) {
  if (!req.Has("origin")) return true;
  const std::string origin = req.Header("origin");
  return std::any_of(allowed.begin(), allowed.end(),
                     [&](const std::string& a) { return equalFold(a, origin); });
}

std::vector<std::string> OwnOrigins(std::string_view host, std::string_view port) {
  std::vector<std::string> out;
  const auto add = [&](std::string_view h) {
    const std::string name =
        h.find(':') == std::string_view::npos ? std::string(h) : "[" + std::string(h) + "]";
    for (std::string o : {"http://" + name + ":" + std::string(port),
                          port == "80" ? "http://" + name : std::string()}) {
      if (!o.empty() && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
  };
  add(host);
  const std::string h = lower(host);
  const bool ipv4 = h.find_first_not_of("0123456789.") == std::string::npos;
  if (h == "localhost" || h == "::1" || (ipv4 && h.starts_with("127."))) {
    for (const auto* l : {"127.0.0.1", "localhost", "::1"}) add(l);
  }
  return out;
}

std::string Response(int status, std::string_view contentType, std::string_view body,
                     std::string_view extra) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) + "\r\n";
  if (!contentType.empty()) r += "Content-Type: " + std::string(contentType) + "\r\n";
  r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  r += "Connection: close\r\n";
  r += extra;
  r += "\r\n";
  r += body;
  return r;
}

}  // namespace web
