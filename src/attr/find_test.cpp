#include "attr/find.h"

#include <gtest/gtest.h>

#include "attr/description.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/name.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "attr/writing.h"

namespace attr {
namespace {

TEST(FindTest, FirstAttributeOfTheSetWins) {
  const auto first = NewName("first");
  const auto t = NewThing({NewDescription("x"), first, NewName("second")});
  EXPECT_EQ(FindName(t), first);
  EXPECT_EQ(FindName(t)->GetName("?"), "first");
  t->Free();
}

TEST(FindTest, MissingAttributeGivesTheNullObject) {
  const auto t = NewThing({NewDescription("x")});
  for (const auto& thing : {std::shared_ptr<has::Thing>(t), std::shared_ptr<has::Thing>()}) {
    const auto name = FindName(thing);
    EXPECT_FALSE(name->Found());
    EXPECT_EQ(name->GetName("someone"), "someone");
    EXPECT_EQ(name, null::Name());
    EXPECT_FALSE(FindInventory(thing)->Found());
    EXPECT_FALSE(FindWriting(thing)->Found());
  }
  t->Free();
}

TEST(FindTest, AllDescriptionPutsPlainOnesFirstLastFirst) {
  const auto w1 = NewWriting("one"), w2 = NewWriting("two");
  const auto d1 = NewDescription("first"), d2 = NewDescription("second");
  const auto door = std::dynamic_pointer_cast<has::Description>(NewDoor(North, false, {}, {}));
  const auto t = NewThing({w1, d1, NewName("sign"), door, w2, d2});
  const std::vector<std::shared_ptr<has::Description>> want = {d2, d1, w1, door, w2};
  EXPECT_EQ(FindAllDescription(t), want);
  EXPECT_TRUE(FindAllDescription(NewThing({NewName("plain")})).empty());
  t->Free();
}

TEST(NullTest, QueriesGiveNeutralAnswers) {
  EXPECT_FALSE(null::Alias()->HasAlias("X"));
  EXPECT_TRUE(null::Alias()->Aliases().empty());
  EXPECT_EQ(null::Writing()->GetWriting(), "");
  EXPECT_EQ(std::dynamic_pointer_cast<has::Description>(null::Writing())->GetDescription(),
            "It has something written on it.");

  const auto inv = null::Inventory();
  EXPECT_TRUE(inv->Contents().empty());
  EXPECT_TRUE(inv->Narratives().empty());
  EXPECT_TRUE(inv->Disabled().empty());
  EXPECT_EQ(inv->Search("KNIFE"), nullptr);
  EXPECT_EQ(inv->List(), "");
  EXPECT_FALSE(inv->Crowded());
  EXPECT_TRUE(inv->Empty());
  EXPECT_FALSE(inv->Carried());
  EXPECT_FALSE(inv->Players());

  EXPECT_EQ(null::Locate()->Where(), nullptr);
  EXPECT_EQ(null::Locate()->Origin(), nullptr);

  const auto exits = null::Exits();
  EXPECT_EQ(exits->LeadsTo(0), nullptr);
  EXPECT_TRUE(exits->Surrounding().empty());
  EXPECT_EQ(exits->List(), "You can see no immediate exits from here.");
  EXPECT_EQ(exits->NormalizeDirection("north"), std::optional<has::Direction>(0));
  EXPECT_EQ(exits->NormalizeDirection("sideways"), std::nullopt);
  EXPECT_EQ(exits->ToName(9), "down");
  EXPECT_EQ(exits->Within(0, null::Inventory()).size(), 1u);

  EXPECT_EQ(null::Vetoes()->Check({"JUNK"}), nullptr);
  const auto written = null::Player()->Write("hello");
  EXPECT_EQ(written.written, 0u);
  EXPECT_FALSE(written.error);
  EXPECT_EQ(null::Start()->Pick(), PickStart());

  EXPECT_FALSE(null::Cleanup()->Active());
  EXPECT_EQ(null::Reset()->Spawn(), nullptr);
  EXPECT_EQ(null::OnAction()->ActionText(), "");
  EXPECT_EQ(null::OnCleanup()->CleanupText(), "");
  EXPECT_EQ(null::OnReset()->ResetText(), "");
}

TEST(NullTest, EveryNullIsNotFoundAndCopiesToANull) {
  const std::shared_ptr<has::Attribute> nulls[] = {
      null::Action(),    null::Alias(),    null::Cleanup(),   null::Description(), null::Door(),
      null::Exits(),     null::Gender(),   null::Inventory(), null::Locate(),      null::Name(),
      null::Narrative(), null::OnAction(), null::OnCleanup(), null::OnReset(),     null::Player(),
      null::Reset(),     null::Start(),    null::Vetoes(),    null::Writing(),
  };
  for (const auto& n : nulls) {
    const auto& attribute = *n;
    SCOPED_TRACE(typeid(attribute).name());
    EXPECT_FALSE(n->Found());
    EXPECT_FALSE(n->Copy()->Found());
    EXPECT_EQ(n->Parent(), nullptr);
  }
}

}  // namespace
}  // namespace attr
