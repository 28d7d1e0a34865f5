#include "config/filesystem_check.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "config/os_error.h"

namespace config {
namespace {

constexpr const char* probeName = "check.tmp";
constexpr mode_t wantMode = 0660;

// Removes the probe file when the check ends, however it ends.
struct RemoveOnExit {
  const std::string& path;
  ~RemoveOnExit() { ::unlink(path.c_str()); }
};

}  // namespace

CheckResult filesystemCheck(std::string_view dir) {
  const std::string probe = (std::filesystem::path(dir) / probeName).string();
  RemoveOnExit cleanup{probe};
  const auto fail = [&](std::string_view op) {
    return CheckResult{false, osError(op, probe, errno)};
  };

  if (::unlink(probe.c_str()) != 0 && errno != ENOENT) return fail("remove");
  const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("open");
  const auto failClosing = [&](std::string_view op) {
    CheckResult r = fail(op);
    ::close(fd);
    return r;
  };
  if (::fchmod(fd, wantMode) != 0) return failClosing("chmod");
  struct stat st {};
  if (::stat(probe.c_str(), &st) != 0) return failClosing("stat");
  if (::close(fd) != 0) return fail("close");
  const mode_t mode = st.st_mode & 0777;
  if (mode != wantMode) return {false, fmt::format("Cannot set permissions to 0660: 0{:o}", mode)};
  return {true, {}};
}

}  // namespace config
