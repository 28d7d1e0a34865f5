#include "cmd/internal/help_layout.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace cmd::internal {
namespace {

constexpr std::string_view pad = "\u2420";  // a space folding keeps
constexpr std::size_t gap = 2;              // between the term and its description
constexpr std::size_t hang = 4;             // a description below its term
constexpr std::size_t narrowest = 16;       // the narrowest description column

// Columns `s` takes: one for each character.
std::size_t columns(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padding(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.append(pad);
  return out;
}

// `s`'s words in lines of at most `width` columns; a longer word has a line
// of its own.
std::vector<std::string> wrap(std::string_view s, std::size_t width) {
  std::vector<std::string> out;
  std::string line;
  std::size_t used = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    const auto end = std::min(s.find(' ', i), s.size());
    const auto word = s.substr(i, end - i);
    const auto n = columns(word);
    if (used > 0 && used + 1 + n > width) {
      out.push_back(std::move(line));
      line.clear();
      used = 0;
    }
    if (used > 0) {
      line.push_back(' ');
      ++used;
    }
    line.append(word);
    used += n;
    i = end;
  }
  if (!line.empty() || out.empty()) out.push_back(std::move(line));
  return out;
}

struct row {
  std::size_t indent;
  std::string_view term, description;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<row> rowOf(std::string_view line) {
  if (!line.starts_with(' ')) return std::nullopt;
  const auto bar = line.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  return row{line.find_first_not_of(' '), trim(line.substr(0, bar)), trim(line.substr(bar + 1))};
}

// Lays out the rows of one run of indented lines, [from, to) of `lines`.
void layOutRun(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
               std::size_t width, std::vector<std::string>& out) {
  std::size_t indent = 0, term = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (const auto r = rowOf(lines[i])) {
      indent = std::max(indent, r->indent);
      term = std::max(term, columns(r->term));
    }
  }
  const std::size_t room = width > indent ? width - indent : 1;
  term = std::min(term, std::max<std::size_t>(room * 2 / 5, 1));
  const bool stacked = room < term + gap + narrowest;
  for (std::size_t i = from; i < to; ++i) {
    const auto r = rowOf(lines[i]);
    if (!r) {
      out.push_back(lines[i]);
      continue;
    }
    if (stacked) {
      for (auto& t : wrap(r->term, room)) out.push_back(padding(indent) + t);
      const auto below = room > hang ? room - hang : 1;
      for (auto& d : wrap(r->description, below)) out.push_back(padding(indent + hang) + d);
      continue;
    }
    const auto terms = wrap(r->term, term);
    const auto descriptions = wrap(r->description, room - term - gap);
    for (std::size_t n = 0; n < std::max(terms.size(), descriptions.size()); ++n) {
      std::string line = padding(indent);
      std::size_t used = 0;
      if (n < terms.size()) {
        line += terms[n];
        used = columns(terms[n]);
      }
      if (n < descriptions.size()) {
        line += padding(term + gap - std::min(used, term)) + descriptions[n];
      }
      out.push_back(std::move(line));
    }
  }
}

}  // namespace

std::vector<std::string> LayOut(const std::vector<std::string>& lines, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size();) {
    if (!lines[i].starts_with(' ')) {
      out.push_back(lines[i++]);
      continue;
    }
    auto end = i;
    while (end < lines.size() && lines[end].starts_with(' ')) ++end;
    layOutRun(lines, i, end, w, out);
    i = end;
  }
  return out;
}

}  // namespace cmd::internal

namespace cmd::internal {

std::vector<std::string> LayOutPlain(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (const auto r = rowOf(line)) {
      out.push_back(std::string(r->term).append(": ").append(r->description));
    } else {
      out.emplace_back(trim(line));
    }
  }
  return out;
}

}  // namespace cmd::internal
