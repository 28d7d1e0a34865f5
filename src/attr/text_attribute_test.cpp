// The attributes that hold one text: each kind's dump, field and codec, its
// copies, what it reads back from a record, and the copy of its null object.
#include "attr/text_attribute.h"

#include <gtest/gtest.h>

#include "attr/description.h"
#include "attr/find.h"
#include "attr/name.h"
#include "attr/on_cleanup.h"
#include "attr/on_reset.h"
#include "attr/thing.h"
#include "attr/writing.h"
#include "text/unicode.h"

namespace attr {
namespace {

// Leading and trailing line breaks tell the Bytes codec from the String one.
constexpr std::string_view raw = "\n  Says \"hi\".\n";

TEST(TextAttributeTest, EachKindDumpsMarshalsCopiesAndReadsBackItsText) {
  RegisterMarshalers();
  const std::string quoted = R"("\n  Says \"hi\".\n")";
  const struct {
    std::shared_ptr<has::Attribute> attr;
    std::string dumpTail;  // after the address
    has::Field field;      // as marshalled
    std::string readBack;  // the field's value after a record holding `raw`
  } cases[] = {
      {NewName(raw), " *attr.Name: " + quoted, {"name", "Says \"hi\"."}, "Says \"hi\"."},
      {NewDescription(raw),
       " *attr.Description: " + quoted,
       {"description", "\n  Says \"hi\".\n"},
       "Says \"hi\"."},
      {NewWriting(raw), " *attr.Writing " + quoted, {"writing", "Says \"hi\"."}, "Says \"hi\"."},
      {NewOnCleanup(raw),
       " *attr.OnCleanup " + quoted,
       {"oncleanup", "Says \"hi\"."},
       "Says \"hi\"."},
      {NewOnReset(raw), " *attr.OnReset " + quoted, {"onreset", "Says \"hi\"."}, "Says \"hi\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.first);
    const auto lines = c.attr->Dump();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("  0x")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(c.dumpTail)) << lines[0];
    EXPECT_EQ(c.attr->Marshal(), c.field);

    const auto copy = c.attr->Copy();
    EXPECT_NE(copy, c.attr);
    EXPECT_TRUE(copy->Found());
    EXPECT_EQ(copy->Marshal(), c.field);
    EXPECT_TRUE(copy->Dump().at(0).ends_with(c.dumpTail));

    const auto t = NewThing();
    t->Unmarshal(0, {{text::ToUpper(c.field.first), std::string(raw)}});
    ASSERT_EQ(t->Attrs().size(), 1u);
    EXPECT_EQ(t->Attrs().front()->Marshal(), (has::Field{c.field.first, c.readBack}));
    t->Free();
  }
}

TEST(TextAttributeTest, TheCopyOfANullObjectIsThatNullObject) {
  const std::shared_ptr<has::Attribute> nulls[] = {null::Name(), null::Description(),
                                                   null::Writing()};
  for (const auto& n : nulls) {
    SCOPED_TRACE(n->Marshal().first);
    EXPECT_FALSE(n->Found());
    EXPECT_EQ(n->Copy(), n);
  }
}

}  // namespace
}  // namespace attr
