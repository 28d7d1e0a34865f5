// Loads each input as the only zone file of a scratch data directory, then
// frees the world again.
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "attr/thing.h"
#include "config/settings.h"
#include "zones/zones.h"

namespace {

// The data directory of this fuzzing process, removed when it exits.
struct Scratch {
  Scratch() {
    std::filesystem::create_directories(dir / "zones");
    config::Server.DataDir = dir.string();
    attr::RegisterMarshalers();
    spdlog::set_level(spdlog::level::off);  // the loader is chatty; keep the fuzzer fast
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("lodestar-fuzz-zones-" + std::to_string(::getpid()));
  const std::filesystem::path file = dir / "zones" / "fuzz.ykd";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  std::ofstream(scratch.file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  zones::Load();
  zones::Reset();
  return 0;
}
