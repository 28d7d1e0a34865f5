#include "message/buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "message/buffers.h"
#include "message/shared_text.h"
#include "text/text.h"

namespace message {
namespace {

struct Recorder : has::Writer {
  std::vector<std::string> writes;
  has::WriteResult Write(std::string_view data) override {
    writes.emplace_back(data);
    return {data.size(), {}};
  }
};

std::string delivered(Buffer& b) {
  Recorder r;
  b.Deliver(r);
  return r.writes.empty() ? "<nothing>" : r.writes.at(0);
}

TEST(BufferTest, DeliversWhatTheMessagesSay) {
  const struct {
    const char* name;
    bool omitLF;
    void (*fill)(Buffer&);
    std::string want;
  } cases[] = {
      {"nothing said, no omitLF", false, [](Buffer&) {}, "<nothing>"},
      {"nothing said, omitLF gives the bare prompt", true, [](Buffer&) {}, ""},
      {"coloured first message needs no reset", true,
       [](Buffer& b) { b.SendGood("You get ", "a lamp", "."); }, "\033[32mYou get a lamp.\n"},
      {"plain first message gets the reset", true,
       [](Buffer& b) {
         b.Send("You are currently carrying:");
         b.Send("  ", "a lamp");
       },
       "\033[0mYou are currently carrying:\n  a lamp\n"},
      {"observer line starts on a new line", false, [](Buffer& b) { b.SendInfo("Hi."); },
       "\033[0m\n\033[33mHi.\n"},
      {"append to an empty buffer starts a message", false, [](Buffer& b) { b.Append("x"); },
       "\033[0m\nx\n"},
      {"append joins with a space", true,
       [](Buffer& b) {
         b.Send("Room");
         b.Append("One.");
         b.Append("Two.");
       },
       "\033[0mRoom One. Two.\n"},
      {"append after a line feed adds no space", true,
       [](Buffer& b) {
         b.Send("a\n");
         b.Append("b");
       },
       "\033[0ma\nb\n"},
      {"made messages read as sent ones, the first without its line feed", true,
       [](Buffer& b) {
         b.SendMade("\nx\ny", 2);
         b.SendMade("", 0);
         b.SendMade("\nz", 1);
         b.Send("w");
       },
       "\033[0mx\ny\nz\nw\n"},
      {"made messages after a first", false,
       [](Buffer& b) {
         b.Send("a");
         b.SendMade("\n\033[32mb", 1);
       },
       "\033[0m\na\n\033[32mb\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer b;
    b.OmitLF(c.omitLF);
    c.fill(b);
    EXPECT_EQ(delivered(b), c.want);
  }
}

TEST(BufferTest, SilentBufferIgnoresSendsAndKeepsModesAfterDelivery) {
  Buffer b;
  b.OmitLF(true);
  b.Send("kept");
  EXPECT_FALSE(b.Silent(true));
  b.SendBad("dropped");
  b.Append("dropped");
  EXPECT_EQ(b.Len(), 1);
  EXPECT_EQ(delivered(b), "\033[0mkept\n");
  EXPECT_TRUE(b.Silent(false));
  EXPECT_TRUE(b.OmitLF(true));
  b.Send("again");
  EXPECT_EQ(delivered(b), "\033[0magain\n");
}

TEST(BufferTest, AbsentBufferStaysSilent) {
  Buffer& a = Buffer::Absent();
  a.Silent(false);
  a.Send("x");
  EXPECT_EQ(a.Len(), 0);
  EXPECT_TRUE(a.IsSilent());
}

TEST(BufferTest, EveryWriterGetsTheWholeText) {
  Buffer b;
  b.SendInfo("x");
  Recorder r1, r2;
  has::Writer* ws[] = {&r1, &r2};
  b.Deliver(ws);
  ASSERT_EQ(r1.writes.size(), 1u);
  EXPECT_EQ(r1.writes, r2.writes);
}

// A writer that keeps shared texts by reference, as a connection's queue does.
struct Keeper : has::Writer {
  std::vector<std::shared_ptr<const has::SharedText>> kept;
  std::vector<has::Drop> drops;  // as each kept text was marked
  int writes = 0;                // of texts of its own
  has::WriteResult Write(std::string_view data) override {
    ++writes;
    return {data.size(), {}};
  }
  has::WriteResult WriteShared(const std::shared_ptr<const has::SharedText>& text,
                               std::string_view suffix, has::Drop drop, has::End) override {
    kept.push_back(text);
    drops.push_back(drop);
    return {text->Text().size() + suffix.size(), {}};
  }
};

// Only a shared write carries the mark, so speech goes shared even to one
// listener; everything else to one writer is its own copy.
TEST(BufferTest, SpeechIsDeliveredMarkedDroppableEvenToOneWriter) {
  Buffer b;
  Keeper one, two, three;
  b.SendInfo("Ann tells you: hi");
  b.Deliver(one, has::Drop::whenBehind);
  ASSERT_EQ(one.kept.size(), 1u);
  EXPECT_EQ(one.kept[0]->Text(), "\033[0m\n\033[33mAnn tells you: hi\n");
  EXPECT_EQ(one.drops, std::vector{has::Drop::whenBehind});
  EXPECT_EQ(one.writes, 0);

  b.SendInfo("Ann gives you a lamp.");
  b.Deliver(one);
  EXPECT_EQ(one.kept.size(), 1u);
  EXPECT_EQ(one.writes, 1);

  b.SendInfo("Ann says: hi");
  has::Writer* ws[] = {&two, &three};
  b.Deliver(ws, has::Drop::whenBehind);
  EXPECT_EQ(two.drops, std::vector{has::Drop::whenBehind});
  EXPECT_EQ(three.drops, std::vector{has::Drop::whenBehind});
  b.SendInfo("Ann drops a lamp.");
  b.Deliver(ws);
  EXPECT_EQ(two.drops, (std::vector{has::Drop::whenBehind, has::Drop::never}));
}

TEST(BufferTest, ASharedTextWithoutColoursIsMadeOnce) {
  const auto text = NewSharedText("\033[0m\n\033[33mAnn says: \033[1mhi\n");
  const auto plain = text->WithoutColours();
  EXPECT_EQ(plain->Text(), "\nAnn says: hi\n");
  EXPECT_EQ(text->WithoutColours(), plain);
}

TEST(BufferTest, SeveralWritersShareOneTextFoldedOncePerSuffixAndWidth) {
  Buffer b;
  b.SendInfo("Bob says: ", std::string(100, 'x'));
  Keeper k1, k2;
  has::Writer* ws[] = {&k1, &k2};
  b.Deliver(ws);
  ASSERT_EQ(k1.kept.size(), 1u);
  ASSERT_EQ(k2.kept.size(), 1u);
  EXPECT_EQ(k1.kept[0], k2.kept[0]) << "one text for both";
  const auto& text = *k1.kept[0];
  EXPECT_EQ(text.Text(), "\033[0m\n\033[33mBob says: " + std::string(100, 'x') + "\n");

  const auto& at80 = text.Folded(">", 80);
  EXPECT_EQ(at80, text::Fold(std::string(text.Text()) + ">", 80));
  EXPECT_EQ(&text.Folded(">", 80), &at80) << "made once";
  const auto& at40 = text.Folded(">", 40);
  EXPECT_EQ(at40, text::Fold(std::string(text.Text()) + ">", 40));
  EXPECT_EQ(&text.Folded(">", 40), &at40) << "made once";
  EXPECT_EQ(text.Folded("", 80), text::Fold(text.Text(), 80));
}

// Fake locations: only their identity matters to the map.
struct Locations {
  std::vector<std::shared_ptr<has::Inventory>> all;
  explicit Locations(int n) {
    for (int i = 0; i < n; ++i)
      all.push_back(std::shared_ptr<has::Inventory>(
          reinterpret_cast<has::Inventory*>(0x1000 + 16 * i), [](has::Inventory*) {}));
  }
};

TEST(BuffersTest, SilentReturnsBothGroupsForRestoring) {
  Locations loc(3);
  Buffer b0, b1, b2;
  Buffers m;
  m.Enter(loc.all[0].get(), &b0);
  m.Enter(loc.all[1].get(), &b1);
  m.Enter(loc.all[2].get(), &b2);
  b1.Silent(true);
  auto [wasSilent, wasAudible] = m.Silent(true);
  EXPECT_EQ(wasSilent.Size(), 1u);
  EXPECT_EQ(wasSilent.Find(loc.all[1].get()), &b1);
  EXPECT_EQ(wasAudible.Size(), 2u);
  wasSilent.Silent(true);
  wasAudible.Silent(false);
  EXPECT_TRUE(b1.IsSilent());
  EXPECT_FALSE(b0.IsSilent());
  EXPECT_FALSE(b2.IsSilent());
}

TEST(BuffersTest, FilterKeepsOnlyLocationsWithBuffers) {
  Locations loc(3);
  Buffer b0, b2;
  Buffers m;
  m.Enter(loc.all[0].get(), &b0);
  m.Enter(loc.all[2].get(), &b2);
  auto f = m.Filter(std::span(loc.all).subspan(1));
  ASSERT_EQ(f.Size(), 1u);
  EXPECT_EQ(f.Find(loc.all[2].get()), &b2);
  EXPECT_TRUE(m.Filter({}).Empty());
}

}  // namespace
}  // namespace message
