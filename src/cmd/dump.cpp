// #DUMP <alias> | #DUMP 0X<identity>: the internal state of one Thing, when
// Debug.AllowDump is set and the actor is an operator.
#include <charconv>
#include <stdexcept>

#include "attr/find.h"
#include "attr/internal/live.h"
#include "cmd/handler.h"
#include "cmd/operator.h"
#include "config/settings.h"

namespace cmd {
namespace {

std::shared_ptr<has::Thing> byAlias(const state& s, const std::string& word) {
  if (s.where) {
    if (auto t = s.where->Search(word)) return t;
  }
  if (auto t = attr::FindInventory(s.actor)->Search(word)) return t;
  if (s.where) {
    auto location = s.where->Parent();
    if (attr::FindAlias(location)->HasAlias(word)) return location;
  } else if (attr::FindAlias(s.actor)->HasAlias(word)) {
    return s.actor;
  }
  return nullptr;
}

// The live Thing whose dumps print `word` ("0X" and hexadecimal digits) as
// its identity; looked up in the table of live Things, never dereferenced.
std::shared_ptr<has::Thing> byIdentity(const std::string& word) {
  std::uintptr_t address = 0;
  const char* first = word.data() + 2;
  const char* last = word.data() + word.size();
  auto [end, err] = std::from_chars(first, last, address, 16);
  if (err != std::errc() || end != last) throw std::runtime_error("not a hexadecimal identity");
  auto t = attr::internal::LookupLive(address);
  if (!t) throw std::runtime_error("no live Thing has that identity");
  return t;
}

}  // namespace

void dump::process(state& s) {
  if (operatorRefused(s, "#DUMP", config::Debug.AllowDump, "Debug.AllowDump")) return;
  if (s.words.empty()) {
    s.msg.Actor->Send("What do you want to dump?");
    return;
  }
  const auto& word = s.words[0];
  try {
    auto what = byAlias(s, word);
    if (word.size() >= 2 && word.compare(0, 2, "0X") == 0) what = byIdentity(word);
    if (!what) {
      s.msg.Actor->Send("There is nothing with alias '", word, "' to dump.");
      return;
    }
    std::string lines;
    for (const auto& line : what->Dump()) {
      if (!lines.empty()) lines.push_back('\n');
      lines += line;
    }
    s.msg.Actor->Send(lines);
    s.ok = true;
  } catch (const std::exception& e) {
    s.msg.Actor->SendBad("Cannot dump ", s.input.empty() ? word : s.input[0], ": ", e.what());
  }
}

}  // namespace cmd
