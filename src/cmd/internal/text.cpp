#include "cmd/internal/text.h"

#include <unistd.h>

#include <cerrno>

#include "text/unicode.h"

namespace cmd::internal {

std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) {
    if (!line.empty()) line.push_back(' ');
    line += w;
  }
  return line;
}

std::string Definite(std::string_view name) {
  for (std::string_view article : {"a ", "an ", "some "}) {
    if (name.size() > article.size() && text::ToLower(name.substr(0, article.size())) == article)
      return "the " + std::string(name.substr(article.size()));
  }
  return std::string(name);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace cmd::internal
