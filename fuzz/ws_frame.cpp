// WebSocket frames from a client, fed in pieces whose sizes the input picks.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "web/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t step = data[0] % 16 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  web::Decoder d(web::Peer::Client, 4096);
  std::vector<web::Message> out;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    if (d.Feed(bytes.substr(at, step), out)) break;
  }
  for (const auto& m : out) {
    if (m.op == web::Opcode::Text && !web::ValidUtf8(m.payload)) __builtin_trap();
    if (m.payload.size() > 4096) __builtin_trap();
    web::ToValidUtf8(m.payload);
  }
  return 0;
}
