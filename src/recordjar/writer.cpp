// Jar::Write: records back to text, one record at a time.
//
// Two cases the format cannot hold are settled here:
// - Names of any length are written: padding is computed from the names, so
//   a name longer than 74 bytes only makes its record's lines longer (its
//   values are then folded very narrowly, or not at all).
// - A line of a folded value that is empty or all white space is dropped.
//   Read would take it for the blank line that opens the free text and put
//   the rest of the record there; a named field cannot keep line breaks
//   anyway, since Read joins continuation lines with a space.
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "recordjar/recordjar.h"
#include "text/text.h"
#include "text/unicode.h"

namespace recordjar {
namespace {

constexpr std::string_view rSeparator = "%%";
constexpr std::string_view fSeparator = ": ";
constexpr int maxLineWidth = 78;

using Field = std::pair<std::string, const std::string*>;  // written name, value

// Fold(`value`, `width`) without carriage returns.
std::string foldLF(std::string_view value, int width) {
  std::string folded = text::Fold(value, width);
  std::erase(folded, '\r');
  return folded;
}

void writeField(const Field& field, std::size_t maxFieldLen, std::string& out) {
  const auto& [name, value] = field;
  const int width = static_cast<int>(
      std::max<std::ptrdiff_t>(0, maxLineWidth - static_cast<std::ptrdiff_t>(maxFieldLen) - 2));
  const std::string folded = foldLF(*value, width);
  std::string_view rest = folded;
  const std::size_t firstEnd = std::min(rest.find('\n'), rest.size());
  const std::string_view first = rest.substr(0, firstEnd);
  rest.remove_prefix(std::min(firstEnd + 1, rest.size()));

  out.append(maxFieldLen - name.size(), ' ').append(name).push_back(':');
  if (!first.empty()) out.append(1, ' ').append(first);
  out.push_back('\n');
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (text::TrimSpace(line).empty()) continue;
    out.append(line.starts_with(fSeparator) ? maxFieldLen : maxFieldLen + 2, ' ');
    out.append(line).push_back('\n');
  }
}

// Appends the text of `record` to `out`; nothing for a record without fields.
void writeRecord(const Record& record, const std::string& freeName, std::vector<Field>& fields,
                 std::string& out) {
  fields.clear();
  std::size_t maxFieldLen = 0;
  for (const auto& [name, value] : record) {
    if (name.empty()) continue;
    std::string written = text::TitleFirst(text::ToLower(name));
    if (written != freeName) maxFieldLen = std::max(maxFieldLen, written.size());
    fields.emplace_back(std::move(written), &value);
  }
  if (fields.empty()) return;
  std::stable_sort(fields.begin(), fields.end(),
                   [](const Field& a, const Field& b) { return a.first < b.first; });

  bool hasOther = false;
  for (const Field& field : fields) {
    if (field.first == freeName) continue;
    hasOther = true;
    writeField(field, maxFieldLen, out);
  }
  for (const Field& field : fields) {
    if (field.first != freeName) continue;
    if (hasOther) out.push_back('\n');
    out.append(foldLF(*field.second, maxLineWidth)).push_back('\n');
  }
  out.append(rSeparator).push_back('\n');
}

}  // namespace

void Jar::Write(std::ostream& out, std::string_view freetext) const {
  const std::string freeName = text::TitleFirst(text::ToLower(freetext));
  std::vector<Field> fields;
  std::string buffer;
  for (const Record& record : *this) {
    buffer.clear();
    writeRecord(record, freeName, fields, buffer);
    if (buffer.empty()) continue;
    try {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    } catch (const std::exception&) {
      // Write errors are not reported; callers check their files themselves.
    }
  }
}

}  // namespace recordjar
