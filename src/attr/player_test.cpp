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

// Keeps every write it is given, as one entry each.
class RecordingWriter final : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override {
    writes.emplace_back(data);
    return {data.size(), {}};
  }
  std::vector<std::string> writes;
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
