#include "telnet/decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/codes.h"

namespace telnet {
namespace {

// Writes what the decoder found as text: "cmd 241", "neg 253 31", "sb 24 <body>".
class Recorder final : public Handler {
 public:
  std::vector<std::string> events;
  void Command(std::uint8_t c) override { events.push_back("cmd " + std::to_string(c)); }
  void Negotiate(std::uint8_t v, std::uint8_t o) override {
    events.push_back("neg " + std::to_string(v) + " " + std::to_string(o));
  }
  void Subnegotiation(std::uint8_t o, std::string_view body) override {
    events.push_back("sb " + std::to_string(o) + " " + std::string(body));
  }
};

struct Decoded {
  std::string data;
  std::vector<std::string> events;
};

// Feeds `input` in pieces of `piece` bytes (0: all at once).
Decoded decode(std::string input, std::size_t piece = 0) {
  Decoder d;
  Recorder r;
  Decoded out;
  if (piece == 0) piece = input.size() ? input.size() : 1;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    std::string chunk = input.substr(at, piece);
    out.data.append(chunk.data(), d.Feed(chunk, r));
  }
  out.events = r.events;
  return out;
}

const std::string iac = "\xff";

TEST(DecoderTest, SeparatesDataFromCommands) {
  const struct {
    std::string name, input, data;
    std::vector<std::string> events;
  } cases[] = {
      {"plain", "look\r\n", "look\r\n", {}},
      {"escaped 255",
       "a" + iac + iac + "b",
       "a\xff"
       "b",
       {}},
      {"two-byte commands", "a" + iac + "\xf1" + "b" + iac + "\xf9", "ab", {"cmd 241", "cmd 249"}},
      {"negotiation",
       iac +
           "\xfd\x1f"
           "x" +
           iac + "\xfb\x18" + iac + "\xfc\x01" + iac + "\xfe\x03",
       "x",
       {"neg 253 31", "neg 251 24", "neg 252 1", "neg 254 3"}},
      {"subnegotiation with 255 in the body",
       "a" + iac + "\xfa\x1f" + std::string("\x00\xff\xff\x00\x18", 5) + iac +
           "\xf0"
           "b",
       "ab",
       {std::string("sb 31 \x00\xff\x00\x18", 10)}},
      {"CR NUL ends a line", std::string("abc\r\0def\r\n", 10), "abc\r\ndef\r\n", {}},
      {"NUL elsewhere is data", std::string("a\0b", 3), std::string("a\0b", 3), {}},
      {"a subnegotiation that lost its SE",
       iac + "\xfa\x18junk" + iac +
           "\xfb\x01"
           "z",
       "z",
       {"neg 251 1"}},
      {"empty subnegotiation", iac + "\xfa\xc9" + iac + "\xf0", "", {"sb 201 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto whole = decode(c.input);
    EXPECT_EQ(whole.data, c.data);
    EXPECT_EQ(whole.events, c.events);
  }
}

TEST(DecoderTest, SplitsAtAnyByteGiveTheSameResult) {
  const std::string stream = "ac" + iac +
                             "\xfd\x1f"
                             "count" +
                             iac + iac + "\r" + std::string(1, '\0') + iac +
                             "\xfa\xc9"
                             "Core.Hello {}" +
                             iac + iac + iac +
                             "\xf0"
                             "pw" +
                             iac +
                             "\xf1"
                             "\r\n";
  const auto whole = decode(stream);
  ASSERT_EQ(whole.data, "account\xff\r\npw\r\n");
  for (std::size_t piece = 1; piece < stream.size(); ++piece) {
    SCOPED_TRACE(piece);
    const auto split = decode(stream, piece);
    EXPECT_EQ(split.data, whole.data);
    EXPECT_EQ(split.events, whole.events);
  }
  // One break at every position, not only at multiples of a piece size.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    Decoder d;
    Recorder r;
    std::string a = stream.substr(0, cut), b = stream.substr(cut);
    std::string data(a.data(), d.Feed(a, r));
    data.append(b.data(), d.Feed(b, r));
    EXPECT_EQ(data, whole.data);
    EXPECT_EQ(r.events, whole.events);
  }
}

TEST(DecoderTest, DropsAnOverlongSubnegotiationAndGoesOn) {
  const std::string kept(maxSubnegotiation, 'k'), dropped(maxSubnegotiation + 1, 'd');
  const auto longest = decode(iac + "\xfa\xc9" + kept + iac +
                              "\xf0"
                              "a");
  EXPECT_EQ(longest.data, "a");
  ASSERT_EQ(longest.events.size(), 1u);
  EXPECT_EQ(longest.events[0].size(), std::string("sb 201 ").size() + maxSubnegotiation);

  const auto over = decode(iac + "\xfa\xc9" + dropped + iac +
                               "\xf0"
                               "a" +
                               iac +
                               "\xfa\x1f"
                               "wh" +
                               iac +
                               "\xf0"
                               "b",
                           1000);
  EXPECT_EQ(over.data, "ab");
  EXPECT_EQ(over.events, std::vector<std::string>{"sb 31 wh"});
}

}  // namespace
}  // namespace telnet
