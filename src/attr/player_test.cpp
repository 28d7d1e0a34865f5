#include "attr/player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "attr/find.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "text/unicode.h"

namespace attr {
namespace {

using namespace std::chrono_literals;

// Keeps every write it is given, as one entry each, and which of them were
// said to end with the prompt.
class RecordingWriter final : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override {
    writes.emplace_back(data);
    prompted.push_back(false);
    return {data.size(), {}};
  }
  has::WriteResult WritePrompt(std::string_view data) override {
    Write(data);
    prompted.back() = true;
    return {data.size(), {}};
  }
  std::vector<std::string> writes;
  std::vector<bool> prompted;
};

std::string messageOf(const std::shared_ptr<has::Veto>& v) { return v ? v->Message() : "<none>"; }

TEST(PlayerTest, WriteAddsThePromptInTheSameWrite) {
  auto out = std::make_shared<RecordingWriter>();
  auto p = NewPlayer(out);
  EXPECT_EQ(p->Write("You see a lamp.\n").written, 22u);
  EXPECT_EQ(p->SetPromptStyle(has::StyleNone), has::StyleBrief);
  EXPECT_EQ(p->Write("Bye bye.\n").written, 9u);
  EXPECT_EQ(p->SetPromptStyle(has::StyleLong), has::StyleNone);
  p->Write("Long.\n");
  EXPECT_EQ(out->writes,
            (std::vector<std::string>{"You see a lamp.\n\033[35m>", "Bye bye.\n", "Long.\n"}));
  EXPECT_EQ(out->prompted, (std::vector<bool>{true, false, false}));
  // Without colours the prompt is a bare ">", said to be the prompt all the same.
  p->SetPromptStyle(has::StyleBrief);
  p->SetColour(false);
  p->Write("\033[32mPlain.\n");
  EXPECT_EQ(out->writes.back(), "Plain.\n>");
  EXPECT_TRUE(out->prompted.back());
  out->writes.pop_back();

  p->Free();
  EXPECT_EQ(p->Write("Gone.\n").written, 0u);  // the writer was dropped
  EXPECT_EQ(out->writes.size(), 3u);
}

TEST(PlayerTest, CannotBeJunked) {
  auto diesel = NewThing({NewName("Diesel"), NewPlayer(nullptr)});
  const auto vetoes = FindVetoes(diesel);
  const auto junk = vetoes->Check({"JUNK"});
  ASSERT_NE(junk, nullptr);
  EXPECT_EQ(junk->Command(), "JUNK");
  EXPECT_EQ(junk->Message(), "You can't junk Diesel!");
  EXPECT_EQ(vetoes->Check({"GET"}), nullptr);
  EXPECT_EQ(vetoes->Check({"GET", "JUNK"}), nullptr);  // only the first word counts
  diesel->Free();

  EXPECT_EQ(messageOf(NewPlayer(nullptr)->Check({"JUNK"})), "You can't junk Someone!");
}

TEST(PlayerTest, CopyWritesToTheSameWriterWithAnEmptyAccount) {
  auto out = std::make_shared<RecordingWriter>();
  auto p = NewPlayer(out);
  p->SetPromptStyle(has::StyleNone);
  p->GetAccount().Set("acct", "digest", "salt", std::chrono::system_clock::now());

  auto copy = std::dynamic_pointer_cast<has::Player>(p->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetAccount().ID(), "");
  EXPECT_EQ(copy->GetAccount().Password(), "");
  copy->Write("Hello.\n");
  EXPECT_EQ(out->writes, std::vector<std::string>{"Hello.\n"});
  EXPECT_EQ(p->Marshal().first, "");
  EXPECT_EQ(p->Unmarshal("anything"), nullptr);
}

TEST(PlayerTest, TheTellAllowanceSavesUpAMinutesWorthAndRefillsEvenly) {
  auto p = NewPlayer(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const struct {
    std::chrono::milliseconds at;
    bool want;
  } steps[] = {
      // Three a minute, all at once.
      {0ms, true},
      {0ms, true},
      {0ms, true},
      {0ms, false},
      // One comes back every 20 s.
      {19'000ms, false},
      {20'000ms, true},
      {20'000ms, false},
      // Never more than three saved up.
      {600'000ms, true},
      {600'000ms, true},
      {600'000ms, true},
      {600'000ms, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at.count());
    EXPECT_EQ(p->TakeTell(3, t0 + s.at), s.want);
  }
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(p->TakeTell(0, t0)) << "0: no limit";
}

// A fake shared text: its text without colours is another fake.
class FakeShared final : public has::SharedText {
 public:
  explicit FakeShared(std::string text) : text(std::move(text)) {}
  std::string_view Text() const override { return text; }
  const std::string& Folded(std::string_view, int) const override { return text; }
  std::shared_ptr<const has::SharedText> WithoutColours() const override { return plain; }
  std::shared_ptr<const has::SharedText> Plain() const override { return plain; }
  std::shared_ptr<const has::SharedText> plain;

 private:
  std::string text;
};

class SharingWriter final : public has::Writer {
 public:
  has::WriteResult Write(std::string_view) override { return {}; }
  has::WriteResult WriteShared(const std::shared_ptr<const has::SharedText>& text,
                               std::string_view suffix, has::Drop drop, has::End end) override {
    got.push_back({text.get(), std::string(suffix), drop, end});
    return {};
  }
  struct write {
    const has::SharedText* text;
    std::string suffix;
    has::Drop drop;
    has::End end;
  };
  std::vector<write> got;
};

// Speech reaches a player without colours shared and still marked droppable.
TEST(PlayerTest, ASharedTextKeepsItsDropMarkWithColoursOrWithout) {
  auto out = std::make_shared<SharingWriter>();
  auto p = NewPlayer(out);
  auto text = std::make_shared<FakeShared>("\033[33mAnn says: hi\n");
  text->plain = std::make_shared<FakeShared>("Ann says: hi\n");
  p->WriteShared(text, "", has::Drop::whenBehind, has::End::text);
  p->SetColour(false);
  p->WriteShared(text, "\033[0m!", has::Drop::whenBehind, has::End::text);
  p->WriteShared(text, "", has::Drop::never, has::End::text);
  p->SetPromptStyle(has::StyleNone);
  p->WriteShared(text, "", has::Drop::never, has::End::text);
  ASSERT_EQ(out->got.size(), 4u);
  for (int i : {0, 1, 2}) EXPECT_EQ(out->got[i].end, has::End::prompt) << i;
  EXPECT_EQ(out->got[3].end, has::End::text);
  EXPECT_EQ(out->got[3].suffix, "");
  EXPECT_EQ(out->got[0].text, text.get());
  EXPECT_EQ(out->got[0].suffix, "\033[35m>");
  EXPECT_EQ(out->got[0].drop, has::Drop::whenBehind);
  EXPECT_EQ(out->got[1].text, text->plain.get());
  EXPECT_EQ(out->got[1].suffix, "!>");
  EXPECT_EQ(out->got[1].drop, has::Drop::whenBehind);
  EXPECT_EQ(out->got[2].drop, has::Drop::never);
}

TEST(AccountTest, MarshalRoundTrips) {
  const std::chrono::system_clock::time_point created =
      std::chrono::sys_days{2026y / 12 / 20} + 22h + 47min + 1s;
  Account a;
  a.Set("0123456789abcdef", "c2FsdGVkIGRpZ2VzdA==", "bm90IGEgcmVhbCBzYWx0", created);
  const auto record = a.Marshal();
  EXPECT_EQ(record.size(), 4u);
  EXPECT_EQ(record.at("account"), "0123456789abcdef");

  recordjar::Record upper;
  for (const auto& [name, value] : record) upper[text::ToUpper(name)] = value;
  Account b;
  b.Unmarshal(upper);
  EXPECT_EQ(b.ID(), a.ID());
  EXPECT_EQ(b.Password(), a.Password());
  EXPECT_EQ(b.Salt(), a.Salt());
  EXPECT_EQ(b.Created(), created);
}

}  // namespace
}  // namespace attr
