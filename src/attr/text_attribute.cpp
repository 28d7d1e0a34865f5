#include "attr/text_attribute.h"

#include "attr/thing.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr::internal {

std::vector<std::string> DumpText(const void* address, const TextKind& kind,
                                  std::string_view text) {
  return {DumpFmt("{}{}{}", Ident(address, kind.type), kind.separator, text::Quote(text))};
}

has::Field MarshalText(const TextKind& kind, std::string_view text) {
  return {std::string(kind.field),
          kind.bytes ? recordjar::encode::Bytes(text) : recordjar::encode::String(text)};
}

}  // namespace attr::internal
