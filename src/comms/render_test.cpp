#include "comms/render.h"

#include <gtest/gtest.h>

#include <string>

#include "text/palette.h"

namespace comms {
namespace {

const std::string eor = "\xff\xef";

TEST(RenderTest, FoldsStripsDoublesAndMarksAsTheWireNeeds) {
  const Wire plain{20, true, false, ""}, telnet{20, true, true, eor}, mono{20, false, true, eor};
  const std::string said = std::string(text::green) + "one two three four five\n";
  const std::string prompted = said + std::string(text::prompt);
  const struct {
    const char* name;
    std::string text;
    Wire wire;
    bool prompted;
    std::string want;
  } cases[] = {
      {"folded, no mark", said, telnet, false, "\033[32mone two three four\r\nfive\r\n"},
      {"a prompt marked", prompted, telnet, true,
       "\033[32mone two three four\r\nfive\r\n\033[35m>" + eor},
      {"no mark to give", prompted, plain, true, "\033[32mone two three four\r\nfive\r\n\033[35m>"},
      // Without colour the prompt is a bare ">" and is marked all the same.
      {"without colour", prompted, mono, true, "one two three four\r\nfive\r\n>" + eor},
      {"colour stripped before", "five\n>", telnet, true, "five\r\n>" + eor}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Render(c.text, c.wire, c.prompted), c.want);
  }
}

TEST(RenderTest, OnlyAFoldThatNeedsNoChangeGoesAsItIs) {
  const Wire telnet{80, true, true, eor}, mono{80, false, false, ""}, raw{80, true, false, ""};
  EXPECT_TRUE(AsIs("\033[32mhello\r\n", telnet));
  EXPECT_FALSE(AsIs("\033[32mhello\r\n", mono));
  EXPECT_FALSE(AsIs("caf\xff\r\n", telnet));
  EXPECT_TRUE(AsIs("caf\xff\r\n", raw));
  // A shared fold finished for the wire is the text rendered on its own.
  const std::string folded = "\033[32mhello\r\n";
  EXPECT_EQ(Finish(folded, telnet, true), folded + eor);
  EXPECT_EQ(Finish(folded, mono, false), "hello\r\n");
  // Fold makes text valid UTF-8; a 0xFF that reaches Finish is doubled for telnet alone.
  EXPECT_EQ(Finish("a\xff"
                   "b",
                   telnet, false),
            "a\xff\xff"
            "b");
  EXPECT_EQ(Finish("a\xff"
                   "b",
                   raw, false),
            "a\xff"
            "b");
}

TEST(RenderTest, AnAsciiTerminalGetsTextItCanShow) {
  const Wire ascii{80, true, true, eor, true}, utf8{80, true, true, eor};
  const std::string text = "\033[33m\u2726 caf\u00e9 \u2588\u2591\n";
  EXPECT_EQ(Render(text, ascii, true), "\033[33m* cafe #.\r\n" + eor);
  EXPECT_EQ(Render(text, utf8, false), "\033[33m\u2726 caf\u00e9 \u2588\u2591\r\n");
  EXPECT_FALSE(AsIs("plain\r\n", ascii));
  EXPECT_EQ(Finish("caf\u00e9\r\n", ascii, false), "cafe\r\n");
}

TEST(RenderTest, ALongOutputIsCutAtALineEndAndKeepsItsPrompt) {
  std::string lines;
  for (int i = 0; lines.size() <= maxOutput + 100; ++i) lines += "line " + std::to_string(i) + "\n";
  const std::string cut =
      std::string(text::red) + "The rest of this output was cut: it was too long.\n";
  const auto kept = lines.substr(0, lines.rfind('\n', maxOutput - 1) + 1);
  EXPECT_EQ(CutShort(lines, false), kept + cut);
  EXPECT_EQ(CutShort(lines + std::string(text::prompt), true),
            kept + cut + std::string(text::prompt));
  EXPECT_EQ(CutShort(lines + ">", true), kept + cut + ">");
  EXPECT_EQ(CutShort(lines + ">", false), kept + cut);

  // No line end within maxOutput: cut between two whole characters.
  std::string euros;
  while (euros.size() <= maxOutput) euros += "\xe2\x82\xac";
  EXPECT_EQ(CutShort(euros, false), euros.substr(0, maxOutput / 3 * 3) + "\n" + cut);
}

}  // namespace
}  // namespace comms
