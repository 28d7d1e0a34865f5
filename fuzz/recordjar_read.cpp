// Reads arbitrary bytes as a record jar, writes the jar and reads it again.
// Nothing may crash, hang or leak; where every field can be written as it
// is, the second read must give the same fields up to runs of white space.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "recordjar/recordjar.h"
#include "text/text.h"
#include "text/unicode.h"

namespace {

constexpr std::string_view freetext = "description";

recordjar::Jar read(const std::string& bytes) {
  std::istringstream in(bytes);
  return recordjar::Read(in, freetext);
}

// A value as the writer and reader may change it without losing words:
// invalid UTF-8 as U+FFFD, the visible-space mark as a space, no carriage
// returns, every run of white space as one space, no white space at the ends.
std::string normalise(std::string_view value) {
  std::string out;
  bool space = false;
  for (std::size_t i = 0; i < value.size();) {
    char32_t r = text::DecodeRune(value, i);
    if (r == '\r') continue;
    if (r == U'\u2420' || text::IsSpace(r)) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out.push_back(' ');
    space = false;
    text::AppendRune(out, r);
  }
  return out;
}

// Whether the writer may change `value` beyond white space: a word of it can
// start a line that reads as a name and colon, a comment or a record
// separator; a carriage return, which the writer removes, stands between
// bytes that may then read as one character; or it holds a terminal escape
// or a word that starts with a combining mark, which folding gives no width
// and may join to the word before.
bool unwritable(std::string_view value) {
  std::string written(value);
  std::erase(written, '\r');
  if (written.find(':') != std::string::npos || written.find("//") != std::string::npos ||
      written.find("%%") != std::string::npos || written.find('\x1b') != std::string::npos) {
    return true;
  }
  bool wordStart = true;
  for (std::size_t i = 0; i < written.size();) {
    const char32_t r = text::DecodeRune(written, i);
    if (wordStart && text::IsMark(r)) return true;
    wordStart = text::IsSpace(r);
  }
  for (std::size_t i = value.find('\r'); i != std::string_view::npos; i = value.find('\r', i + 1)) {
    if ((i > 0 && static_cast<unsigned char>(value[i - 1]) >= 0x80) ||
        (i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) >= 0x80)) {
      return true;
    }
  }
  return false;
}

// The fields of `record` as they should read back, or false when the record
// holds something the format cannot write as it is.
bool expected(const recordjar::Record& record, recordjar::Record& out) {
  const std::string freeName = text::ToUpper(freetext);
  out.clear();
  for (const auto& [name, value] : record) {
    if (unwritable(value)) return false;
    const std::string written = text::ToUpper(text::TitleFirst(text::ToLower(name)));
    if (!out.try_emplace(written, normalise(value)).second) return false;  // names collide
  }
  // Free text alone that folding turns into blanks (the visible-space mark
  // becomes a space) writes a record that reads as nothing.
  return !(out.size() == 1 && out.begin()->first == freeName && out.begin()->second.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const recordjar::Jar first = read(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  first.Write(out, freetext);
  const recordjar::Jar second = read(out.str());

  std::vector<recordjar::Record> want(first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (!expected(first[i], want[i])) return 0;
  }
  std::vector<recordjar::Record> got(second.size());
  for (std::size_t i = 0; i < second.size(); ++i) {
    for (const auto& [name, value] : second[i]) got[i][name] = normalise(value);
  }
  if (got != want) {
    std::fprintf(stderr, "round trip changed the fields; written text: %s\n",
                 text::Quote(out.str()).c_str());
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
      for (const auto* side : {&want, &got}) {
        std::fprintf(stderr, "%s record %zu:", side == &want ? "want" : "got", i);
        if (i < side->size()) {
          for (const auto& [name, value] : (*side)[i]) {
            std::fprintf(stderr, " %s=%s", text::Quote(name).c_str(), text::Quote(value).c_str());
          }
        }
        std::fprintf(stderr, "\n");
      }
    }
    std::abort();
  }
  return 0;
}
