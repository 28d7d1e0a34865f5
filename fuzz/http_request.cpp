// HTTP request heads as the web listener reads them, then the answer to each.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/http.h"
#include "web/site.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const web::Site site;
  static const std::vector<std::string> origins = {"https://play.example.org"};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  web::Request req;
  std::size_t used = 0;
  if (web::ParseRequest(bytes, req, used) != web::Parsed::Done) return 0;
  if (used > bytes.size()) __builtin_trap();
  site.Respond(req, {});
  site.Respond(req, origins);
  return 0;
}
