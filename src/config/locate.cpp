#include "config/locate.h"

#include <cerrno>
#include <filesystem>

#include "config/os_error.h"
#include "logging/log.h"
#include "text/unicode.h"

namespace config {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view defaultDir = "data";
constexpr std::string_view defaultName = "config.ykd";
constexpr std::string_view extension = ".ykd";
constexpr std::string_view noFile = "NONE";

// The name's extension: from its last dot on, or empty without a dot.
std::string_view extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

}  // namespace

ConfigFile openConfig(std::string_view argument) {
  ConfigFile result;
  const auto slash = argument.rfind('/');
  const std::size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
  fs::path dir(argument.substr(0, cut));
  std::string_view name = argument.substr(cut);

  if (dir.empty() && text::ToUpper(name) == noFile) return result;
  if (!name.empty() && extensionOf(name) != extension) {
    dir /= name;
    name = {};
  }
  if (dir.empty()) {
    std::error_code ec;
    dir = fs::current_path(ec);
    if (ec) {
      result.error = "getwd: " + ec.message();
      return result;
    }
    dir /= defaultDir;
  }
  if (name.empty()) name = defaultName;

  std::error_code ec;
  const fs::path path = fs::absolute(dir / name, ec).lexically_normal();
  if (ec) {
    result.error = "abs " + (dir / name).string() + ": " + ec.message();
    return result;
  }
  errno = 0;
  result.in.open(path, std::ios::binary);
  if (!result.in.is_open()) {
    result.error = osError("open", path.string(), errno != 0 ? errno : ENOENT);
    return result;
  }
  result.path = path.string();
  LOG("Found configuration file: {}", result.path);
  return result;
}

}  // namespace config
