#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "attr/adjectives.h"
#include "attr/alias.h"
#include "attr/description.h"
#include "attr/find.h"
#include "attr/gender.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/thing.h"
#include "attr/writing.h"
#include "text/unicode.h"

namespace attr {
namespace {

using testing::UnorderedElementsAre;

std::shared_ptr<Thing> fromRecord(const recordjar::Record& record) {
  RegisterMarshalers();
  auto t = NewThing();
  t->Unmarshal(0, record);
  return t;
}

TEST(AliasTest, AnswersToUpperCaseWordsAndTheUID) {
  const auto t = fromRecord({{"ALIAS", "knife Small KNIFE"}});
  const auto alias = FindAlias(t);
  EXPECT_THAT(alias->Aliases(), UnorderedElementsAre("KNIFE", "SMALL", t->UID()));
  EXPECT_TRUE(alias->HasAlias("KNIFE"));
  EXPECT_TRUE(alias->HasAlias(t->UID()));
  EXPECT_FALSE(alias->HasAlias("knife"));
  t->Free();
}

TEST(AliasTest, MarshalNamesTheFieldByHowManyAliasesRemain) {
  const struct {
    std::vector<std::string> words;
    std::string name, value;
  } cases[] = {
      {{"small", "KNIFE"}, "aliases", "KNIFE SMALL"},
      {{"KNIFE"}, "alias", "KNIFE"},
      {{}, "alias", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ":" + c.value);
    const auto t = NewThing({NewAlias(c.words)});
    EXPECT_EQ(FindAlias(t)->Marshal(), (has::Field{c.name, c.value}));
    t->Free();
  }
}

TEST(AliasTest, UIDEntryFollowsTheParent) {
  const auto source = NewThing({NewAlias({"KNIFE"})});
  const auto copy = source->Copy();
  const auto copied = FindAlias(copy);
  EXPECT_TRUE(copied->HasAlias(copy->UID()));
  EXPECT_FALSE(copied->HasAlias(source->UID()));
  EXPECT_TRUE(FindAlias(source)->HasAlias(source->UID()));

  const auto attr = copy->Attrs().front();
  copy->Remove({attr});
  EXPECT_THAT(copied->Aliases(), UnorderedElementsAre("KNIFE"));

  const auto template_ = NewThing();
  template_->NotUnique();
  template_->Add({attr});
  EXPECT_THAT(copied->Aliases(), UnorderedElementsAre("KNIFE"));
  source->Free();
  copy->Free();
}

TEST(AliasTest, ThingMadeNotUniqueLosesItsUIDEntry) {
  const auto t = fromRecord({{"ALIAS", "knife"}});
  const auto uid = t->UID();
  t->NotUnique();
  const auto alias = FindAlias(t);
  EXPECT_FALSE(alias->HasAlias(uid));
  EXPECT_THAT(alias->Aliases(), UnorderedElementsAre("KNIFE"));
  EXPECT_EQ(alias->Marshal(), (has::Field{"alias", "KNIFE"}));
  t->Free();
}

TEST(AliasTest, CopiesShareNoChangesWithTheirSource) {
  const auto unplaced = NewAlias({"knife", "#UID-ZZZ"});
  const auto placed = NewThing();
  placed->Add({unplaced->Copy()});
  EXPECT_THAT(FindAlias(placed)->Aliases(), testing::ElementsAre(placed->UID(), "KNIFE"));
  EXPECT_THAT(unplaced->Aliases(), testing::ElementsAre("#UID-ZZZ", "KNIFE"));

  // An alias copied while its Thing holds it keeps the UID entry until the
  // copy is placed.
  const auto copy = FindAlias(placed)->Copy();
  EXPECT_THAT(std::dynamic_pointer_cast<has::Alias>(copy)->Aliases(),
              testing::ElementsAre(placed->UID(), "KNIFE"));
  const auto other = NewThing({copy});
  EXPECT_THAT(FindAlias(other)->Aliases(), testing::ElementsAre(other->UID(), "KNIFE"));
  EXPECT_TRUE(FindAlias(placed)->HasAlias(placed->UID()));
  EXPECT_FALSE(FindAlias(other)->HasAlias(placed->UID()));
  placed->Free();
  other->Free();
}

TEST(AliasTest, DropsUIDsFromTheDataFile) {
  const auto t = fromRecord({{"ALIASES", "KNIFE #UID-ZZZ"}});
  EXPECT_THAT(FindAlias(t)->Aliases(), UnorderedElementsAre("KNIFE", t->UID()));
  t->Free();
}

TEST(AdjectivesTest, ReadWrittenAndCopiedAsUpperCaseWords) {
  const auto t = fromRecord({{"ADJECTIVES", "pocket Brass POCKET"}, {"ALIAS", "COMPASS"}});
  const auto adjectives = FindAdjectives(t);
  EXPECT_EQ(adjectives->GetAdjectives(), (std::vector<std::string>{"BRASS", "POCKET"}));
  EXPECT_TRUE(adjectives->HasAdjective("POCKET"));
  EXPECT_FALSE(adjectives->HasAdjective("COMPASS"));
  EXPECT_EQ(adjectives->Marshal(), (has::Field{"adjectives", "BRASS POCKET"}));
  EXPECT_EQ(NewAdjectives({"tin"})->Marshal(), (has::Field{"adjective", "TIN"}));
  const auto copy = t->Copy();
  EXPECT_TRUE(FindAdjectives(copy)->HasAdjective("BRASS"));
  EXPECT_FALSE(FindAdjectives(NewThing())->HasAdjective("BRASS"));
  copy->Free();
  t->Free();
}

TEST(AdjectivesTest, AnswersRanksHowAThingAnswersToAName) {
  const auto compass = NewThing({NewAlias({"COMPASS"}), NewAdjectives({"POCKET", "BRASS"})});
  const struct {
    std::vector<std::string> words;
    Naming want;
  } cases[] = {
      {{"COMPASS"}, Naming::All},
      {{"POCKET", "COMPASS"}, Naming::All},
      {{"COMPASS", "BRASS", "POCKET"}, Naming::All},
      {{"COMPASS", "ROSE"}, Naming::First},
      {{"POCKET"}, Naming::Adjectives},
      {{"BRASS", "POCKET"}, Naming::Adjectives},
      {{"POCKET", "ROSE"}, Naming::None},
      {{"ROSE", "COMPASS"}, Naming::None},
      {{}, Naming::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(Answers(compass, c.words), c.want);
  }
  compass->Free();
}

TEST(GenderTest, ReadsOnlyTheIndexedWords) {
  const struct {
    std::string_view raw, want;
  } cases[] = {
      {"It", "It"},     {"IT", "It"},         {"it", "It"},           {"robot", "It"},
      {"MALE", "Male"}, {"Male", "Male"},     {"male", "Male"},       {"M", "Male"},
      {"m", "Male"},    {"FEMALE", "Female"}, {"Female", "Female"},   {"female", "Female"},
      {"F", "Female"},  {"f", "Female"},      {" female ", "Female"}, {"mAle", "It"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    const auto g = std::dynamic_pointer_cast<has::Gender>(null::Gender()->Unmarshal(c.raw));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetGender(), c.want);
    EXPECT_EQ(std::dynamic_pointer_cast<has::Gender>(g->Copy())->GetGender(), c.want);
  }
}

TEST(GenderTest, WritesTheUpperCaseNameWhichReadsBack) {
  const auto female = NewGender("female");
  const auto [name, value] = female->Marshal();
  EXPECT_EQ(name, "gender");
  EXPECT_EQ(value, "FEMALE");
  EXPECT_EQ(std::dynamic_pointer_cast<has::Gender>(female->Unmarshal(value))->GetGender(),
            "Female");
  EXPECT_EQ(NewGender("it")->Marshal().second, "IT");
  EXPECT_EQ(null::Gender()->GetGender(), "It");
}

TEST(NamingTest, MarshalFieldsRoundTrip) {
  const struct {
    std::shared_ptr<has::Attribute> attr;
    std::string name, value;
  } cases[] = {
      {NewName("a small knife"), "name", "a small knife"},
      {NewDescription("It is sharp."), "description", "It is sharp."},
      {NewWriting("Made in Sheffield"), "writing", "Made in Sheffield"},
      {NewNarrative(), "narrative", ""},
      {NewGender("m"), "gender", "MALE"},
  };
  RegisterMarshalers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto field = c.attr->Marshal();
    EXPECT_EQ(field, (has::Field{c.name, c.value}));
    const auto t = NewThing();
    t->Unmarshal(0, {{text::ToUpper(field.first), field.second}});
    ASSERT_EQ(t->Attrs().size(), 1u);
    EXPECT_EQ(t->Attrs().front()->Marshal(), field);
    EXPECT_EQ(t->Attrs().front()->Copy()->Marshal(), field);
    t->Free();
  }
}

TEST(NamingTest, UnmarshalTrimsText) {
  const auto t = fromRecord({{"NAME", "  a knife \n"}, {"WRITING", " Hello "}});
  EXPECT_EQ(FindName(t)->GetName("?"), "a knife");
  EXPECT_EQ(FindWriting(t)->GetWriting(), "Hello");
  t->Free();
}

TEST(NamingTest, EmptyNameGivesThePreset) {
  EXPECT_EQ(NewName("")->GetName("someone"), "someone");
  EXPECT_EQ(NewName("Bob")->GetName("someone"), "Bob");
  EXPECT_EQ(NewName("")->NameView("someone"), "someone");
  EXPECT_EQ(null::Name()->NameView("something"), "something");
  // The view is the Name's own text, not a copy that dies with the call.
  const auto keyName = NewName("a small brass key on a long chain");
  EXPECT_EQ(keyName->NameView("?").data(), keyName->NameView("!").data());
  EXPECT_EQ(keyName->NameView("?"), "a small brass key on a long chain");
}

TEST(NamingTest, WritingAlsoDescribes) {
  const auto w = NewWriting("Hello");
  const auto t = NewThing({NewDescription("A sign."), w});
  const auto all = FindAllDescription(t);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->GetDescription(), "A sign.");
  EXPECT_EQ(all[1]->GetDescription(), "It has something written on it.");
  EXPECT_EQ(FindWriting(t)->GetWriting(), "Hello");
  t->Free();
}

TEST(NamingTest, DumpLines) {
  const auto t = NewThing({NewAlias({"KNIFE"})});
  const struct {
    std::shared_ptr<has::Attribute> attr;
    std::string tail;  // after the address
  } cases[] = {
      {NewName("knife"), " *attr.Name: \"knife\""},
      {NewDescription("Sharp."), " *attr.Description: \"Sharp.\""},
      {NewWriting("Hi"), " *attr.Writing \"Hi\""},
      {NewNarrative(), " *attr.Narrative"},
      {NewGender("f"), " *attr.Gender: \"Female\""},
      {t->Attrs().front(),
       " *attr.Alias 2 aliases: " + (std::string("\"") + t->UID() + "\", \"KNIFE\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const auto lines = c.attr->Dump();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("  0x")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(c.tail)) << lines[0];
  }
  t->Free();
}

}  // namespace
}  // namespace attr
