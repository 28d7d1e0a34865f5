// Read: a byte stream to a Jar, one line at a time.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "recordjar/line.h"
#include "recordjar/recordjar.h"
#include "text/unicode.h"

namespace recordjar {
namespace {

constexpr std::string_view rSeparator = "%%";
constexpr std::string_view comment = "//";
constexpr std::streamsize chunkSize = 64 * 1024;
using Traits = std::istream::traits_type;

constexpr bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// `s` without trailing Unicode white space; ASCII is handled here, the rest
// by the Unicode tables.
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isAsciiSpace(s.back())) s.remove_suffix(1);
  if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0x80) return text::TrimRightSpace(s);
  return s;
}

bool startsWithSpace(std::string_view s) {
  if (s.empty()) return false;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return isAsciiSpace(c);
  std::size_t i = 0;
  return text::IsSpace(text::DecodeRune(s, i));
}

// Upper-cases `s` into `out`, reusing its storage when the name is ASCII.
void upperInto(std::string_view s, std::string& out) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      out = text::ToUpper(s);
      return;
    }
  }
  out.assign(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// The reader's state between lines.
class Builder {
 public:
  Builder(std::string freetext, std::vector<int>* firstLines, std::vector<FieldLines>* fieldLines)
      : freeName(std::move(freetext)),
        firstLines(firstLines),
        fieldLines(fieldLines),
        // With an empty free-text name, "no current field" and "the free text"
        // are the same field.
        initial(freeName.empty() ? Field::free : Field::none),
        current(initial) {}

  void Line(std::string_view raw) {
    ++lineNo;
    const std::string_view line = trimRight(raw);
    const LineParts parts = SplitLine(line);
    const bool noName = parts.name.empty();
    const bool noLine = noName && parts.data.empty();

    if (noName && current != Field::free && parts.data.starts_with(comment)) return;
    if (noName && parts.data == rSeparator) {
      closeRecord();
      current = initial;
      noLastLine = false;
      return;
    }
    if (!noName) {
      upperInto(parts.name, name);
      current = name == freeName ? Field::free : Field::named;
    }
    if (noLine && current != Field::free) {
      if (current == Field::none) noLastLine = true;
      current = Field::free;
      return;
    }
    if (current != Field::named) {
      appendFreeText(line, noLine);
      return;
    }
    if (!noName) {
      const auto [it, inserted] = record.try_emplace(name);
      if (inserted) opened(name);
      value = &it->second;
      if (!inserted) value->push_back(' ');
    } else {
      value->push_back(' ');  // a continuation line; the field above exists
    }
    value->append(parts.data);
  }

  Jar Finish() {
    closeRecord();
    return std::move(jar);
  }

 private:
  enum class Field { none, free, named };

  void appendFreeText(std::string_view line, bool noLine) {
    if (noLastLine || noLine || (freeText && !freeText->empty() && startsWithSpace(line))) {
      ensureFreeText().push_back('\n');
    } else if (freeText) {
      freeText->push_back(' ');
    }
    ensureFreeText().append(line);
    current = Field::free;
    noLastLine = noLine;
  }

  std::string& ensureFreeText() {
    if (!freeText) {
      freeText = &record.try_emplace(freeName).first->second;
      opened(freeName);
    }
    return *freeText;
  }

  // Notes the line of the record's first field, once it has one, and the
  // line of the new field `field`.
  void opened(const std::string& field) {
    if (firstLines && record.size() == 1) firstLines->push_back(lineNo);
    if (fieldLines) lines.emplace(field, lineNo);
  }

  void closeRecord() {
    if (!record.empty()) {
      jar.push_back(std::move(record));
      record.clear();
      if (fieldLines) fieldLines->push_back(std::move(lines));
      lines.clear();
    }
    value = nullptr;
    freeText = nullptr;
  }

  const std::string freeName;                 // T: the upper-cased free-text field
  std::vector<int>* const firstLines;         // where first lines go; nullptr: nowhere
  std::vector<FieldLines>* const fieldLines;  // where field lines go; nullptr: nowhere
  const Field initial;
  Jar jar;
  Record record;                    // the record being built
  FieldLines lines;                 // the line of each of its fields, with fieldLines
  Field current;                    // what the current field is
  std::string* value = nullptr;     // the current named field's value, in record
  std::string* freeText = nullptr;  // field T's value once it exists in record
  bool noLastLine = false;
  int lineNo = 0;    // the line in hand, from 1
  std::string name;  // the last line's upper-cased name part
};

Jar read(std::istream& in, std::string_view freetext, std::vector<int>* firstLines,
         std::vector<FieldLines>* fieldLines) {
  Builder builder(text::ToUpper(freetext), firstLines, fieldLines);
  std::string carry;  // the start of a line that runs past the chunk in hand
  const auto chunk = std::make_unique_for_overwrite<char[]>(chunkSize);
  std::streambuf* const source = in.rdbuf();
  try {
    // Only what the buffer already holds is taken at a time, so a source
    // that fails while refilling loses nothing that was read before.
    while (source && !Traits::eq_int_type(source->sgetc(), Traits::eof())) {
      const std::streamsize held = std::clamp<std::streamsize>(source->in_avail(), 1, chunkSize);
      const auto n = static_cast<std::size_t>(source->sgetn(chunk.get(), held));
      const char* p = chunk.get();
      const char* const end = p + n;
      while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lf) {
          carry.append(p, end);
          break;
        }
        if (carry.empty()) {
          builder.Line({p, lf});
        } else {
          carry.append(p, lf);
          builder.Line(carry);
          carry.clear();
        }
        p = lf + 1;
      }
    }
  } catch (const std::exception&) {
    // A source that throws has ended: keep what was read.
  }
  if (!carry.empty()) builder.Line(carry);
  return builder.Finish();
}

}  // namespace

Jar Read(std::istream& in, std::string_view freetext) {
  return read(in, freetext, nullptr, nullptr);
}

Jar Read(std::istream& in, std::string_view freetext, std::vector<int>& firstLines) {
  return read(in, freetext, &firstLines, nullptr);
}

Jar Read(std::istream& in, std::string_view freetext, std::vector<FieldLines>& fieldLines) {
  return read(in, freetext, nullptr, &fieldLines);
}

}  // namespace recordjar
