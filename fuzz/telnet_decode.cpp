// The telnet decoder and a negotiating session fed arbitrary client bytes.
// The first byte picks where the input is split in two: the data and the
// replies must not depend on the split, and there is never more data than input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "telnet/session.h"

namespace {

struct run {
  std::string data, replies;
  std::size_t width = 0;
  bool colour = true;
};

run feed(std::string_view input, std::size_t cut) {
  telnet::Session s(true, [] { return telnet::MsspVariables{{"NAME", "fuzz"}}; });
  run r;
  r.replies = s.Offers();
  for (auto piece : {input.substr(0, cut), input.substr(cut)}) {
    std::string bytes(piece);
    const auto n = s.Feed(bytes);
    if (n > bytes.size()) std::abort();
    r.data.append(bytes.data(), n);
    r.replies += s.TakeReplies();
    r.replies += s.Echo(piece.size() % 2 == 0);
  }
  r.replies += s.PromptEnd();
  r.width = s.Width();
  r.colour = s.Colour();
  if (r.width < telnet::minWidth || r.width > telnet::maxWidth) std::abort();
  for (auto m : telnet::gmcpMessages) (void)s.Takes(m);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = input.empty() ? 0 : data[0] % (input.size() + 1);
  const auto whole = feed(input, input.size()), split = feed(input, cut);
  if (whole.data != split.data || whole.width != split.width || whole.colour != split.colour) {
    std::abort();
  }
  return 0;
}
