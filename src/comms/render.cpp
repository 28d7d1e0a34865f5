#include "comms/render.h"

#include <fmt/format.h>

#include "telnet/output.h"
#include "text/palette.h"
#include "text/text.h"
#include "text/transliterate.h"

namespace comms {

std::string Render(std::string_view text, const Wire& wire, bool prompted) {
  return Finish(text::Fold(text, wire.width), wire, prompted);
}

bool AsIs(std::string_view folded, const Wire& wire) {
  return wire.colour && !wire.ascii &&
         !(wire.telnet && folded.find('\xff') != std::string_view::npos);
}

std::string Finish(std::string_view folded, const Wire& wire, bool prompted) {
  std::string out(folded);
  if (!wire.colour) out = telnet::WithoutColour(out);
  if (wire.ascii) out = text::ToAscii(out);
  if (wire.telnet && out.find('\xff') != std::string::npos) out = telnet::DoubledIAC(out);
  if (prompted) out += wire.promptEnd;
  return out;
}

std::string CutShort(std::string_view all, bool prompted) {
  static const std::string said =
      fmt::format("{}The rest of this output was cut: it was too long.\n", text::red);
  static const std::string plainPrompt = text::StripColours(text::prompt);
  auto keep = all.substr(0, maxOutput);
  if (const auto lf = keep.rfind('\n'); lf != std::string_view::npos) {
    keep = keep.substr(0, lf + 1);
  } else {
    std::size_t at = maxOutput;
    while (at > 0 && (static_cast<unsigned char>(all[at]) & 0xC0) == 0x80) --at;
    keep = keep.substr(0, at);
  }
  std::string out(keep);
  if (!out.ends_with('\n')) out += '\n';
  out += said;
  if (prompted) out += all.ends_with(text::prompt) ? text::prompt : std::string_view(plainPrompt);
  return out;
}

}  // namespace comms
