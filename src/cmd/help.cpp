// HELP [<word>]: the list of commands, or the text about one command or topic,
// laid out for the width of the reader's terminal.
#include "cmd/help.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/help_layout.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/recordjar.h"
#include "text/text.h"
#include "text/unicode.h"

namespace cmd {
namespace {

constexpr std::string_view freeText = "TEXT";

// The width output is folded to when the connection has not said.
constexpr int unreportedWidth = 80;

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

bool used(const std::string& field) {
  return field == "TOPIC" || field == "ALIASES" || field == "ALIAS" || field == freeText;
}

// The name a problem gives the record: its Topic, else its first alias.
std::string topicOf(const recordjar::Record& record) {
  if (const auto t = record.find("TOPIC"); t != record.end())
    return recordjar::decode::String(t->second);
  for (const auto* name : {"ALIASES", "ALIAS"}) {
    if (const auto a = record.find(name); a != record.end()) {
      const auto words = recordjar::decode::KeywordList(a->second);
      if (!words.empty()) return words.front();
    }
  }
  return "";
}

// The fields of record `index` that help does not use, logged.
void unused(const std::string& file, std::size_t index, const recordjar::Record& record,
            const recordjar::FieldLines& at, std::vector<HelpProblem>& problems) {
  const auto textLine = at.find(std::string(freeText));
  std::vector<std::pair<int, std::string>> byLine;
  for (const auto& [field, line] : at) {
    if (!used(field)) byLine.emplace_back(line, field);
  }
  std::sort(byLine.begin(), byLine.end());
  for (const auto& [line, field] : byLine) {
    HelpProblem p{static_cast<int>(index) + 1, line, topicOf(record), ""};
    const auto about =
        p.topic.empty() ? fmt::format("record {}", p.record) : "the topic " + p.topic;
    if (textLine != at.end() && textLine->second < line) {
      p.text = fmt::format(
          "the text of {} stops here: the line is read as a field {}, which help does not use "
          "(a line of text must not begin with a word and a colon)",
          about, field);
    } else {
      p.text = fmt::format(
          "{} has a field {}, which help does not use (it reads Topic, Aliases and "
          "the text after the blank line)",
          about, field);
    }
    LOG("{}:{}: {}", file, line, p.text);
    problems.push_back(std::move(p));
  }
}

}  // namespace

std::vector<HelpProblem> LoadHelp() {
  auto& t = loaded();
  t = {};
  const auto path = std::filesystem::path(config::Server.DataDir) / "help.ykd";
  std::ifstream in(path);
  std::vector<recordjar::FieldLines> at;
  const auto jar = recordjar::Read(in, freeText, at);
  std::vector<HelpProblem> problems;
  if (jar.empty()) {
    LOG("No help texts loaded from: {}", path.string());
    return problems;
  }
  t.count = jar.size();
  for (std::size_t i = 0; i < jar.size(); ++i) {
    const auto& record = jar[i];
    unused(path.filename().string(), i, record, at[i], problems);
    auto text = record.find(std::string(freeText));
    const auto body = lines(text == record.end() ? std::string_view() : text->second);
    if (t.index.empty()) t.index = body;
    auto words = record.find("ALIASES");
    if (words == record.end()) words = record.find("ALIAS");
    if (words == record.end()) continue;
    for (const auto& w : recordjar::decode::KeywordList(words->second)) t.byWord.emplace(w, body);
  }
  LOG("Loaded {} help topics from: {}", jar.size(), path.string());
  return problems;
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
  const auto player = attr::FindPlayer(s.actor);
  const auto* terminal = player->GetTerminal();
  const int width = terminal ? terminal->Width() : unreportedWidth;
  const auto laidOut =
      player->ScreenReader() ? internal::LayOutPlain(*body) : internal::LayOut(*body, width);
  for (const auto& line : laidOut) s.msg.Actor->Send(line);
  s.ok = true;
}

}  // namespace cmd
