#include "web/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace web {
namespace {

constexpr Mask mask = {0x37, 0xFA, 0x21, 0x3D};

// A raw frame as a browser would send it, any flag settable.
std::string frame(bool fin, std::uint8_t op, std::string_view payload, bool masked = true,
                  std::uint8_t rsv = 0) {
  std::string f =
      Encode(static_cast<Opcode>(op), payload, masked ? std::optional(mask) : std::nullopt);
  f[0] = static_cast<char>((fin ? 0x80 : 0) | rsv | op);
  return f;
}

std::string text(std::string_view p) { return frame(true, 1, p); }

struct Decoded {
  std::vector<Message> messages;
  std::optional<CloseCode> failed;
};

Decoded decode(std::string_view bytes, std::size_t max = 4096, Peer peer = Peer::Client) {
  Decoder d(peer, max);
  Decoded r;
  r.failed = d.Feed(bytes, r.messages);
  return r;
}

TEST(FrameTest, RoundTripsEveryLengthEncodingBothWays) {
  for (const std::size_t n : {0u, 1u, 125u, 126u, 65535u, 65536u, 70000u}) {
    SCOPED_TRACE(n);
    std::string payload(n, 'x');
    for (std::size_t i = 0; i < n; ++i) payload[i] = static_cast<char>('a' + i % 26);
    const auto fromClient = decode(Encode(Opcode::Text, payload, mask), 1 << 20);
    ASSERT_FALSE(fromClient.failed);
    ASSERT_EQ(fromClient.messages.size(), 1u);
    EXPECT_EQ(fromClient.messages[0].op, Opcode::Text);
    EXPECT_EQ(fromClient.messages[0].payload, payload);
    const auto fromServer = decode(Encode(Opcode::Text, payload), 1 << 20, Peer::Server);
    ASSERT_EQ(fromServer.messages.size(), 1u);
    EXPECT_EQ(fromServer.messages[0].payload, payload);
  }
}

TEST(FrameTest, JoinsFragmentsWithControlFramesBetweenThemInAnySplitOfTheBytes) {
  const std::string bytes = frame(false, 1, "hel") + frame(true, 9, "are you there") +
                            frame(false, 0, "lo ") + frame(true, 0, "w\xC3\xB6rld") + text("") +
                            frame(true, 10, "");
  for (const std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{5}}) {
    SCOPED_TRACE(step);
    Decoder d(Peer::Client, 64);
    std::vector<Message> got;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      ASSERT_FALSE(d.Feed(std::string_view(bytes).substr(at, step), got));
    }
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].op, Opcode::Ping);
    EXPECT_EQ(got[0].payload, "are you there");
    EXPECT_EQ(got[1].op, Opcode::Text);
    EXPECT_EQ(got[1].payload, "hello w\xC3\xB6rld");
    EXPECT_EQ(got[2].payload, "");
    EXPECT_EQ(got[3].op, Opcode::Pong);
  }
}

TEST(FrameTest, RefusesEveryBreachOfTheFramingWithItsCloseCode) {
  std::string hugeLength = "\x81\xFF";  // 64-bit length with its top bit set
  hugeLength += std::string("\x80\0\0\0\0\0\0\0", 8) + std::string(4, '\0');
  const std::string closeCode999 = frame(true, 8, std::string("\x03\xE7", 2));
  const std::string closeBadReason = frame(true, 8, std::string("\x03\xE8\xFF", 3));
  const struct {
    const char* name;
    std::string bytes;
    std::size_t max;
    CloseCode want;
  } cases[] = {
      {"unmasked from a client", frame(true, 1, "hi", false), 64, CloseCode::ProtocolError},
      {"reserved bit", frame(true, 1, "hi", true, 0x40), 64, CloseCode::ProtocolError},
      {"unknown data opcode", frame(true, 3, "hi"), 64, CloseCode::ProtocolError},
      {"unknown control opcode", frame(true, 11, ""), 64, CloseCode::ProtocolError},
      {"fragmented ping", frame(false, 9, "x"), 64, CloseCode::ProtocolError},
      {"ping over 125 bytes", frame(true, 9, std::string(126, 'p')), 4096,
       CloseCode::ProtocolError},
      {"continuation of nothing", frame(true, 0, "x"), 64, CloseCode::ProtocolError},
      {"text inside a fragmented text", frame(false, 1, "a") + text("b"), 64,
       CloseCode::ProtocolError},
      {"64-bit length with top bit", hugeLength, 64, CloseCode::ProtocolError},
      {"close with a one-byte payload", frame(true, 8, "x"), 64, CloseCode::ProtocolError},
      {"close code 999", closeCode999, 64, CloseCode::ProtocolError},
      {"close reason not UTF-8", closeBadReason, 64, CloseCode::InvalidData},
      {"text not UTF-8", text("caf\xE9"), 64, CloseCode::InvalidData},
      {"text split inside a character is fine until it ends badly",
       frame(false, 1, "\xC3") + frame(true, 0, "x"), 64, CloseCode::InvalidData},
      {"one frame over the limit", text(std::string(65, 'x')), 64, CloseCode::TooBig},
      {"fragments over the limit",
       frame(false, 1, std::string(40, 'x')) + frame(true, 0, std::string(25, 'x')), 64,
       CloseCode::TooBig},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Decoder d(Peer::Client, c.max);
    std::vector<Message> got;
    EXPECT_EQ(d.Feed(c.bytes, got), c.want);
    EXPECT_TRUE(got.empty());
    // A broken stream stays broken.
    EXPECT_EQ(d.Feed(text("later"), got), c.want);
    EXPECT_TRUE(got.empty());
  }
}

TEST(FrameTest, AcceptsTheLimitExactlyAndFramesFromAServerUnmasked) {
  EXPECT_FALSE(
      decode(frame(false, 1, std::string(40, 'x')) + frame(true, 0, std::string(24, 'x')), 64)
          .failed);
  EXPECT_EQ(decode(Encode(Opcode::Text, "hi", mask), 64, Peer::Server).failed,
            CloseCode::ProtocolError);
}

TEST(FrameTest, StopsAtACloseAndReadsItsCode) {
  const auto r = decode(Encode(Opcode::Close,
                               std::string("\x03\xE9"
                                           "bye",
                                           5),
                               mask) +
                        text("x"));
  ASSERT_FALSE(r.failed);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(CloseCodeOf(r.messages[0]), 1001);
  EXPECT_EQ(CloseCodeOf({Opcode::Close, ""}), 1005);
  EXPECT_EQ(EncodeClose(CloseCode::TooBig), std::string("\x88\x02\x03\xF1", 4));
}

TEST(Utf8Test, TellsWellFormedTextAndRepairsTheRest) {
  const struct {
    std::string_view in;
    bool valid;
    std::string_view repaired;
  } cases[] = {
      {"plain \033[35m>", true, "plain \033[35m>"},
      {"\xE2\x96\x91 \xF0\x9F\x8C\x9F", true, "\xE2\x96\x91 \xF0\x9F\x8C\x9F"},
      {"caf\xE9!", false, "caf\xEF\xBF\xBD!"},
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", false,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // above U+10FFFF
      {"end\xE2\x96", false, "end\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(ValidUtf8(c.in), c.valid);
    EXPECT_EQ(ToValidUtf8(c.in), c.repaired);
  }
}

}  // namespace
}  // namespace web
