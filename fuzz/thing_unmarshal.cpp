// Builds Things from arbitrary bytes read as a record jar, writes each back
// and frees it. Nothing may crash or leak, and the Thing count must return
// to where it was.
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "attr/thing.h"
#include "recordjar/recordjar.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);  // unknown fields are the common case here
  attr::RegisterMarshalers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const recordjar::Jar jar = recordjar::Read(in, "description");
  const auto before = attr::ThingCount();
  for (std::size_t i = 0; i < jar.size(); ++i) {
    const auto t = attr::NewThing();
    t->Unmarshal(static_cast<int>(i), jar[i]);
    const auto record = t->Marshal();
    if (record.at("ref") != t->UID()) std::abort();
    t->Free();
  }
  if (attr::ThingCount() != before) std::abort();
  return 0;
}
