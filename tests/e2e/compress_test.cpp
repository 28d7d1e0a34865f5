// MCCP2 on the wire, with Telnet.Compress: a client that agrees gets the
// same bytes as one that does not, as one zlib stream after IAC SB
// COMPRESS2 IAC SE; DONT COMPRESS2 and a reboot finish the stream; TLS
// never offers it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "comms/inflate_testing.h"
#include "frontend/crypto.h"
#include "tests/e2e/server.h"
#include "tests/e2e/terminals.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const char WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe';
std::string cmd(char verb, char option) { return std::string{'\xff', verb, option}; }
const std::string start = "\xff\xfa\x56\xff\xf0";  // IAC SB COMPRESS2 IAC SE
const std::string offers = cmd(WILL, 25) + cmd(WILL, 42) + cmd(WILL, 70) + cmd(WILL, '\xc9') +
                           cmd(WILL, 86) + cmd(DO, 31) + cmd(DO, 24);
const std::string compress = "Telnet.Negotiate: true\nTelnet.Compress: true\n";

// A client that inflates each stream from the IAC SB COMPRESS2 IAC SE that
// starts it until its end, and shows what came as a plain terminal would.
class InflatingTerminal final : public Terminal {
 public:
  using Terminal::Terminal;
  // Every byte as it came over the wire.
  const std::string& Wire() const { return wire; }
  // Everything shown so far, inflated, the start sequences included.
  const std::string& Shown() const { return shown; }
  int Started() const { return started; }
  int Ended() const { return ended; }
  bool Failed() const { return failed; }
  // The plain bytes that followed the end of the last stream.
  const std::string& AfterEnd() const { return afterEnd; }

 protected:
  long receive(char*, std::size_t) override {
    char raw[4096];
    const auto n = ::recv(fd, raw, sizeof raw, 0);
    if (n <= 0) return n;
    wire.append(raw, static_cast<std::size_t>(n));
    std::string out;
    decode(std::string_view(raw, static_cast<std::size_t>(n)), out);
    shown += out;
    arrived(out);
    return nothingYet;
  }

 private:
  void decode(std::string_view in, std::string& out) {
    while (!in.empty() && !failed) {
      if (stream) {
        in.remove_prefix(stream->Add(in, out));
        failed = stream->Failed();
        if (stream->Ended()) {
          stream.reset();
          ++ended;
          afterEnd.clear();
        }
        continue;
      }
      plain += in;
      in = {};
      if (const auto at = plain.find(start); at != std::string::npos) {
        out += plain.substr(0, at + start.size());
        afterEnd += plain.substr(0, at);
        in = std::string_view(plain).substr(at + start.size());
        rest = std::string(in);
        in = rest;
        plain.clear();
        stream = std::make_unique<comms::testing::Inflate>();
        ++started;
        continue;
      }
      // A start sequence may be split across reads: its beginning waits.
      std::size_t held = 0;
      for (std::size_t k = std::min(plain.size(), start.size() - 1); k > 0 && !held; --k) {
        if (start.starts_with(std::string_view(plain).substr(plain.size() - k))) held = k;
      }
      out += plain.substr(0, plain.size() - held);
      afterEnd += plain.substr(0, plain.size() - held);
      plain.erase(0, plain.size() - held);
    }
  }

  std::string wire, shown, plain, rest, afterEnd;
  std::unique_ptr<comms::testing::Inflate> stream;
  int started = 0, ended = 0;
  bool failed = false;
};

// Connects and answers the offers with `answers` at once.
Dial answering(const Server& server, std::string answers) {
  return [&server, answers] {
    auto t = std::make_unique<InflatingTerminal>(server.Port());
    t->Send(answers);
    return t;
  };
}

InflatingTerminal& inflating(Terminal& t) { return dynamic_cast<InflatingTerminal&>(t); }

// The value of the sample `name` in a scrape of /metrics on `port`; -1 when absent.
double sample(std::uint16_t port, const std::string& name) {
  Terminal t(port);
  t.Send("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
  t.ReadToEnd(5s);
  const auto scrape = t.Take();
  const auto at = scrape.find("\n" + name + " ");
  return at == std::string::npos ? -1 : std::strtod(scrape.c_str() + at + name.size() + 2, nullptr);
}

// The same session twice, on a fresh server each time: once agreeing to
// compression, once refusing it. Inflated, the first shows byte for byte
// what the second got, in a fraction of the bytes; /metrics counts both sides.
TEST(CompressTest, TheStreamInflatesToTheSameBytesAsTheSessionUncompressed) {
  std::string shown[2];
  std::size_t wire[2] = {0, 0};
  for (const bool agree : {true, false}) {
    SCOPED_TRACE(agree ? "compressed" : "plain");
    const auto metrics = FreePort();
    Server server(compress + "Stats.MetricsPort: " + std::to_string(metrics) + "\n");
    ASSERT_TRUE(server.Running());
    auto t = NewPlayer(answering(server, cmd(DO, 25) + cmd(agree ? DO : DONT, 86)), "account0001",
                       "Alice");
    ASSERT_TRUE(t);
    for (int i = 0; i < 20; ++i) Answer(*t, "look");
    Answer(*t, "say hello, all of you");
    Answer(*t, "quit");
    t->Send("0\n");
    ASSERT_TRUE(t->ReadToEnd(5s));
    auto& c = inflating(*t);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.Started(), agree ? 1 : 0);
    shown[agree ? 0 : 1] = c.Shown();
    wire[agree ? 0 : 1] = c.Wire().size();
    if (agree) {
      ASSERT_EQ(c.Shown().find(offers + start), 0u);
      const double in = sample(metrics, "lodestar_compress_in_bytes_total");
      const double out = sample(metrics, "lodestar_compress_out_bytes_total");
      EXPECT_EQ(in, static_cast<double>(c.Shown().size() - offers.size() - start.size()));
      EXPECT_EQ(out, static_cast<double>(c.Wire().size() - offers.size() - start.size()));
    }
  }
  ASSERT_EQ(shown[0].find(start), offers.size());
  EXPECT_EQ(shown[0].erase(offers.size(), start.size()), shown[1]);
  EXPECT_LT(wire[0] * 3, wire[1]) << wire[0] << " bytes compressed, " << wire[1] << " plain";
}

// A client that sends DONT COMPRESS2 gets the end of the stream, then the
// answer and every later text as it is.
TEST(CompressTest, DontCompressEndsTheStreamBeforeTheNextWrite) {
  Server server(compress);
  ASSERT_TRUE(server.Running());
  auto t = NewPlayer(answering(server, cmd(DO, 25) + cmd(DO, 86)), "account0001", "Alice");
  ASSERT_TRUE(t);
  auto& c = inflating(*t);
  EXPECT_NE(Answer(*t, "look").find("The Test Room"), std::string::npos);
  t->Send(cmd(DONT, 86));
  EXPECT_TRUE(t->ReadUntil(cmd(WONT, 86), 5s)) << testing::PrintToString(t->Received());
  EXPECT_EQ(c.Ended(), 1);
  EXPECT_EQ(c.AfterEnd(), cmd(WONT, 86));
  t->Take();
  const auto look = Answer(*t, "look");
  EXPECT_NE(look.find("The Test Room"), std::string::npos);
  EXPECT_TRUE(c.Wire().ends_with(look)) << "plain on the wire";
  EXPECT_EQ(c.Started(), 1);
  EXPECT_FALSE(c.Failed());
}

// Before a reboot the stream is finished and COMPRESS2 released; the new
// process offers it again and, agreed, compresses from a new stream.
TEST(CompressTest, ARebootFinishesTheStreamAndTheNewProcessOffersItAgain) {
  Server server(compress + "Debug.AllowReboot: true\nDebug.Operators: " +
                frontend::AccountHash("account0001") + "\n");
  ASSERT_TRUE(server.Running());
  auto t = NewPlayer(answering(server, cmd(DO, 25) + cmd(DO, 86)), "account0001", "Alice");
  ASSERT_TRUE(t);
  auto& c = inflating(*t);
  t->Send("#reboot compressed\n");
  ASSERT_TRUE(t->ReadUntil(cmd(WONT, 86) + offers, 15s)) << testing::PrintToString(t->Received());
  EXPECT_EQ(c.Ended(), 1) << "the stream was finished first";
  // ECHO too: this client never answered the WILL ECHO of the password question.
  EXPECT_EQ(c.AfterEnd().find(cmd(WONT, 1) + cmd(WONT, 86) + offers), 0u)
      << "then plain: " << testing::PrintToString(c.AfterEnd());
  EXPECT_NE(c.Shown().find("The world is rebooting: compressed"), std::string::npos);
  t->Send(cmd(DO, 86));
  EXPECT_TRUE(t->ReadUntil("The world has been rebooted.", 15s))
      << testing::PrintToString(t->Received());
  t->ReadUntil(std::string(prompt), 5s);
  t->Take();
  EXPECT_EQ(c.Started(), 2);
  const auto wireBefore = c.Wire().size();
  EXPECT_NE(Answer(*t, "look").find("The Test Room"), std::string::npos);
  EXPECT_EQ(c.Wire().find("The Test Room", wireBefore), std::string::npos) << "compressed";
  EXPECT_FALSE(c.Failed());
}

// Over TLS COMPRESS2 is neither offered nor agreed to.
TEST(CompressTest, TlsNeverOffersIt) {
  const auto tls = FreePort();
  Server server(compress + "Server.TLSPort: " + std::to_string(tls) + "\n", testZone, 0,
                MakeCertificate);
  ASSERT_TRUE(server.Running());
  TlsTerminal t(tls);
  ASSERT_TRUE(t.Connected());
  const auto withoutCompress =
      cmd(WILL, 25) + cmd(WILL, 42) + cmd(WILL, 70) + cmd(WILL, '\xc9') + cmd(DO, 31) + cmd(DO, 24);
  ASSERT_TRUE(t.ReadUntil(greeting, 5s));
  EXPECT_EQ(t.Take(), withoutCompress + std::string(greeting));
  t.Send(cmd(DO, 86));
  EXPECT_TRUE(t.ReadUntil(cmd(WONT, 86), 5s)) << testing::PrintToString(t.Received());
}

}  // namespace
}  // namespace e2e
