// COMMANDS: every command word a player may type, socials too, in columns
// read downwards (one a line for a screen reader).
// VERSION: the server's version and the compiler that built it.
#include <algorithm>

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/socials.h"
#include "config/settings.h"

namespace cmd {
namespace {

constexpr std::size_t gutter = 2;
constexpr std::size_t columns = 80;
// A space that folding never breaks at nor collapses.
constexpr std::string_view visibleSpace = "\u2420";

#ifndef LODESTAR_VERSION
#define LODESTAR_VERSION "unknown"
#endif
constexpr const char* commit = LODESTAR_VERSION;

#if defined(__clang__)
constexpr const char* compiler = "clang";
#elif defined(__GNUC__)
constexpr const char* compiler = "gcc";
#else
constexpr const char* compiler = "unknown";
#endif

}  // namespace

void commands::process(state& s) {
  std::vector<std::string> words;
  for (auto& w : CommandWords()) {
    if (!w.empty() && w[0] != '#' && w[0] != '$') words.push_back(std::move(w));
  }
  for (auto& w : SocialWords()) words.push_back(std::move(w));
  std::sort(words.begin(), words.end());
  if (attr::FindPlayer(s.actor)->ScreenReader()) {
    for (const auto& w : words) s.msg.Actor->Send(w);
    s.ok = true;
    return;
  }
  std::size_t width = 0;
  for (const auto& w : words) width = std::max(width, w.size());
  const std::size_t cols = std::max<std::size_t>(1, columns / (width + gutter));
  const std::size_t rows = (words.size() + cols - 1) / cols;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::size_t c = 0; r + rows * c < words.size(); ++c) {
      const auto& w = words[r + rows * c];
      line += w;
      for (std::size_t pad = width - w.size() + gutter; pad > 0; --pad) line += visibleSpace;
    }
    s.msg.Actor->Send(line);
  }
  if (config::Commands.Interact) {
    s.msg.Actor->SendInfo(
        "Things may have verbs of their own: try what a thing suggests (RING BELL).");
  }
  s.ok = true;
}

void version::process(state& s) {
  s.msg.Actor->SendInfo("Version ", commit, ", built with ", compiler, " version ", __VERSION__);
  s.ok = true;
}

}  // namespace cmd
