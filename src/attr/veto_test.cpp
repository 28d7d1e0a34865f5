#include "attr/veto.h"

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <memory>

#include "attr/find.h"
#include "attr/thing.h"
#include "recordjar/decode.h"

namespace attr {
namespace {

std::shared_ptr<Thing> fromRecord(const recordjar::Record& record) {
  RegisterMarshalers();
  auto t = NewThing();
  t->Unmarshal(0, record);
  return t;
}

std::string messageOf(const std::shared_ptr<has::Veto>& v) { return v ? v->Message() : "<none>"; }

TEST(VetoesTest, CheckAnswersTheFirstWordThatHasAVeto) {
  const auto statue = fromRecord({{"VETOES", "GET→It is too heavy.:PUSH→It will not budge."}});
  const auto sign = fromRecord({{"VETO", "put→It is nailed down."}});
  const struct {
    std::shared_ptr<Thing> thing;
    std::vector<std::string_view> words;
    std::string want;
  } cases[] = {
      {statue, {"GET"}, "It is too heavy."},
      {statue, {"PUSH"}, "It will not budge."},
      {statue, {"LOOK"}, "<none>"},
      {statue, {"DROP", "PUT"}, "<none>"},
      {statue, {"GET", "PUSH"}, "It is too heavy."},
      {sign, {"DROP", "PUT"}, "It is nailed down."},
      {sign, {"put"}, "<none>"},  // words are compared exactly
      {sign, {}, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.thing->Marshal().count("vetoes") << " "
                                    << fmt::format("{}", fmt::join(c.words, " ")));
    EXPECT_EQ(messageOf(FindVetoes(c.thing)->Check(c.words)), c.want);
  }
  statue->Free();
  sign->Free();
}

TEST(VetoesTest, FilesWordsUpperCaseAndDropsIncompleteEntries) {
  EXPECT_EQ(NewVeto("get", "No.")->Command(), "GET");

  const auto t = fromRecord({{"VETOES", "get→No.:PUSH→:→Orphan message:pull → Not you."}});
  const auto vetoes = FindVetoes(t);
  EXPECT_EQ(messageOf(vetoes->Check({"GET"})), "No.");
  EXPECT_EQ(messageOf(vetoes->Check({"PULL"})), "Not you.");
  EXPECT_EQ(vetoes->Check({"PUSH"}), nullptr);
  EXPECT_EQ(vetoes->Dump().size(), 3u);  // the header and two vetoes
  t->Free();
}

TEST(VetoesTest, MarshalNamesTheFieldByHowManyVetoes) {
  const auto one = NewVetoes({NewVeto("GET", "No.")});
  const auto two = NewVetoes({NewVeto("GET", "No."), NewVeto("PUSH", "Never.")});
  EXPECT_EQ(one->Marshal().first, "veto");
  ASSERT_EQ(two->Marshal().first, "vetoes");

  const auto back = recordjar::decode::KeyedStringList(two->Marshal().second);
  EXPECT_EQ(back, (std::map<std::string, std::string>{{"GET", "No."}, {"PUSH", "Never."}}));

  const auto copy = std::dynamic_pointer_cast<has::Vetoes>(two->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(messageOf(copy->Check({"PUSH"})), "Never.");
  EXPECT_NE(copy->Check({"PUSH"}), two->Check({"PUSH"}));  // the copy has vetoes of its own
}

TEST(VetoesTest, LaterVetoForAWordReplacesTheEarlier) {
  const auto v = NewVetoes({NewVeto("GET", "First."), NewVeto("get", "Second.")});
  EXPECT_EQ(messageOf(v->Check({"GET"})), "Second.");
  EXPECT_EQ(v->Marshal().first, "veto");
}

}  // namespace
}  // namespace attr
