// HELP [<word>]: the list of commands, or the text about one command or topic.
#include "cmd/help.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "cmd/handler.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/recordjar.h"
#include "text/text.h"
#include "text/unicode.h"

namespace cmd {
namespace {

struct topics {
  std::vector<std::string> index;                          // the first record's lines
  std::map<std::string, std::vector<std::string>> byWord;  // topic word to its lines
  std::size_t count = 0;                                   // records read
};

topics& loaded() {
  static topics t;
  return t;
}

// The free text's lines as written, without trailing blank lines.
std::vector<std::string> lines(std::string_view raw) {
  std::vector<std::string> out;
  while (!raw.empty()) {
    const auto nl = raw.find('\n');
    out.emplace_back(text::TrimRightSpace(raw.substr(0, nl)));
    raw.remove_prefix(nl == std::string_view::npos ? raw.size() : nl + 1);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

void LoadHelp() {
  auto& t = loaded();
  t = {};
  const auto path = std::filesystem::path(config::Server.DataDir) / "help.ykd";
  std::ifstream in(path);
  const auto jar = recordjar::Read(in, "text");
  if (jar.empty()) {
    LOG("No help texts loaded from: {}", path.string());
    return;
  }
  t.count = jar.size();
  for (const auto& record : jar) {
    auto text = record.find("TEXT");
    const auto body = lines(text == record.end() ? std::string_view() : text->second);
    if (t.index.empty()) t.index = body;
    auto words = record.find("ALIASES");
    if (words == record.end()) words = record.find("ALIAS");
    if (words == record.end()) continue;
    for (const auto& w : recordjar::decode::KeywordList(words->second)) t.byWord.emplace(w, body);
  }
  LOG("Loaded {} help topics from: {}", jar.size(), path.string());
}

std::vector<std::string> HelpWords() {
  std::vector<std::string> words;
  for (const auto& [w, body] : loaded().byWord) words.push_back(w);
  return words;
}

std::size_t HelpTopics() { return loaded().count; }

void help::process(state& s) {
  const auto& t = loaded();
  if (t.index.empty()) {
    s.msg.Actor->SendBad("Sorry, there is no help to be had here.");
    return;
  }
  const auto* body = &t.index;
  if (!s.words.empty()) {
    auto it = t.byWord.find(s.words.front());
    if (it == t.byWord.end()) {
      s.msg.Actor->SendBad("There is no help on '", text::StripControls(s.words.front()),
                           "'. Type HELP for the list of commands.");
      return;
    }
    body = &it->second;
  }
  for (const auto& line : *body) s.msg.Actor->Send(line);
  s.ok = true;
}

}  // namespace cmd
