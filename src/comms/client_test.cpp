// The listener and its clients over loopback TCP, with a fake front end.
#include "comms/client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "comms/comms.h"
#include "comms/control.h"
#include "comms/errors.h"
#include "comms/listener.h"
#include "comms/testing.h"
#include "config/settings.h"
#include "config/testing.h"
#include "exec/pool.h"
#include "logging/log.h"
#include "message/shared_text.h"
#include "text/text.h"

namespace comms {
namespace {

using namespace std::chrono_literals;
using testing::Terminal;

constexpr auto within = 5s;

const std::string busy = "\033[31m\r\nServer too busy. Please come back in a short while.\r\n";
const std::string bye = "\033[33m\r\nBye bye...\r\n\r\n\033[0m";
const std::string idle = "\r\n\033[31m\r\nIdle connection terminated by server.\r\n";
const std::string tooMuch = "\033[31m\r\nYou type too much.\r\n\033[35m>";

// Runs the process's pool for the whole test binary.
class PoolEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    runner = std::thread([] { exec::Run(3); });
  }
  void TearDown() override {
    exec::Stop();
    runner.join();
  }

 private:
  std::thread runner;
};
const auto* const pool = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

bool eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// What the fake front ends of one listener saw. The fake greets with
// "Hello\n", answers every other line with "ok\n", and on "quit" returns its
// closed error, on "boom" throws, on "flood" writes 200 000 bytes and closes,
// on "fragile" closes and then throws from its Close, on "handover" writes
// "later\n" and hands every connection over. Its Shutdown answers
// "stopping\n", its HandOver the record STAGE: menu.
struct Seen {
  std::mutex mu;
  std::vector<std::string> lines;                     // GUARDED_BY(mu), greeting call included
  int closes = 0;                                     // GUARDED_BY(mu)
  std::vector<std::shared_ptr<has::Writer>> writers;  // GUARDED_BY(mu), one per front end

  std::vector<std::string> Lines() {
    std::lock_guard lock(mu);
    return lines;
  }
  int Closes() {
    std::lock_guard lock(mu);
    return closes;
  }
  std::shared_ptr<has::Writer> Writer(std::size_t i) {
    std::lock_guard lock(mu);
    return i < writers.size() ? writers[i] : nullptr;
  }
};

const std::error_code closedError = std::make_error_code(std::errc::operation_canceled);
const std::string flood(200'000, 'f');

class fakeFrontend final : public Frontend {
 public:
  fakeFrontend(std::shared_ptr<Seen> seen, std::shared_ptr<has::Writer> out)
      : seen(std::move(seen)), out(std::move(out)) {}
  std::error_code Parse(std::string_view line) override {
    {
      std::lock_guard lock(seen->mu);
      seen->lines.emplace_back(line);
    }
    if (line.empty()) {
      out->Write("Hello\n");
    } else if (line == "quit\n") {
      return closedError;
    } else if (line == "boom\n") {
      throw std::runtime_error("boom");
    } else if (line == "flood\n") {
      out->Write(flood);
      return closedError;
    } else if (line == "fragile\n") {
      fragile = true;
      return closedError;
    } else if (line == "handover\n") {
      out->Write("later\n");
      HandOverAll();
    } else {
      out->Write("ok\n");
    }
    return {};
  }
  void Close() override {
    {
      std::lock_guard lock(seen->mu);
      ++seen->closes;
    }
    if (fragile) throw std::runtime_error("broken close");
  }
  bool Temporary(const std::error_code& ec) const override { return ec == closedError; }
  std::string Shutdown() override {
    Close();
    return "stopping\n";
  }
  recordjar::Record HandOver() override {
    Close();
    return {{"STAGE", "menu"}};
  }

 private:
  std::shared_ptr<Seen> seen;
  std::shared_ptr<has::Writer> out;
  bool fragile = false;
};

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::testing::ResetSettings();
    config::Server.IdleTimeout = 30s;
    // Slots and the log are process-wide: earlier tests' connections end first.
    ASSERT_TRUE(eventually([] { return Connections() == 0; }));
    cap = std::make_unique<logging::Capture>();
  }
  void TearDown() override { config::testing::ResetSettings(); }

  // Starts a listener whose connections are numbered from 0.
  std::uint16_t Listen() {
    const auto newFrontend = [s = seen](logging::Conn, std::shared_ptr<has::Writer> out,
                                        const std::string&) {
      {
        std::lock_guard lock(s->mu);
        s->writers.push_back(out);
      }
      return std::unique_ptr<Frontend>(std::make_unique<fakeFrontend>(s, out));
    };
    // Another process may take the port between our look and the bind.
    std::uint16_t port = 0;
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
      port = Open("127.0.0.1", std::to_string(testing::FreePort()), newFrontend);
    }
    EXPECT_NE(port, 0);
    return port;
  }

  // What `t` receives after the greeting once it sends `line`, up to the
  // end of the connection.
  std::string Answer(Terminal& t, std::string_view line) {
    if (!t.ReadUntil("Hello\r\n", within)) return "no greeting";
    t.Take();
    if (!t.Send(line) || !t.ReadToEnd(within)) return "no end: " + t.Take();
    return t.Take();
  }

  bool LoggedStarting(std::string_view prefix) {
    return eventually([&] {
      const auto lines = cap->Lines();
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.starts_with(prefix); });
    });
  }

  bool Logged(std::string_view line) {
    return eventually([&] {
      for (const auto& l : cap->Lines()) {
        if (l == line) return true;
      }
      return false;
    });
  }

  std::shared_ptr<Seen> seen = std::make_shared<Seen>();
  std::unique_ptr<logging::Capture> cap;  // what this test's connections log
};

TEST_F(ClientTest, GreetsThenHandsOverLinesOneAtATimeWithBackspacesApplied) {
  Terminal t(Listen());
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  ASSERT_TRUE(t.Send("ab\bc\r\nsecond\n\bthird\x7f\n"));
  ASSERT_TRUE(t.ReadUntil("ok\r\nok\r\nok\r\n", within));
  EXPECT_EQ(t.Take(), "Hello\r\nok\r\nok\r\nok\r\n");
  EXPECT_EQ(seen->Lines(), (std::vector<std::string>{"", "ac\r\n", "second\n", "third\x7f\n"}));
}

TEST_F(ClientTest, RefusesLinesLongerThan511BytesAndAllOfThemUpToTheirLineFeed) {
  Terminal t(Listen());
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  const std::string longest(511, 'x');
  ASSERT_TRUE(t.Send(longest + "\n"));
  ASSERT_TRUE(t.ReadUntil("ok\r\n", within));
  t.Take();
  // One byte too many, then a line that fills the buffer several times over,
  // each followed by a line that gets through.
  ASSERT_TRUE(t.Send(std::string(512, 'y') + "\nnext\n" + std::string(2000, 'z') + "\nlast\n"));
  ASSERT_TRUE(t.ReadUntil(tooMuch + "ok\r\n" + tooMuch + "ok\r\n", within));
  EXPECT_EQ(t.Take(), tooMuch + "ok\r\n" + tooMuch + "ok\r\n");
  EXPECT_EQ(seen->Lines(), (std::vector<std::string>{"", longest + "\n", "next\n", "last\n"}));
}

TEST_F(ClientTest, RefusesConnectionsBeyondMaxPlayersAndServesOnceASlotIsFree) {
  config::Server.MaxPlayers = 1;
  const auto port = Listen();
  auto first = std::make_unique<Terminal>(port);
  ASSERT_TRUE(first->ReadUntil("Hello\r\n", within));

  Terminal second(port);
  ASSERT_TRUE(second.ReadToEnd(within));
  EXPECT_EQ(second.Take(), busy + bye);
  EXPECT_TRUE(Logged("[1] connection error: Server Full"));
  EXPECT_TRUE(Logged("[1] connection closed"));
  EXPECT_EQ(seen->Lines().size(), 1u) << "a refused connection has no front end";

  first.reset();
  ASSERT_TRUE(eventually([] { return Connections() == 0; })) << "the first slot is given back";
  Terminal third(port);
  EXPECT_TRUE(third.ReadUntil("Hello\r\n", within));
}

TEST_F(ClientTest, RefusesEveryConnectionWithNoSlots) {
  config::Server.MaxPlayers = 0;
  Terminal t(Listen());
  ASSERT_TRUE(t.ReadToEnd(within));
  EXPECT_EQ(t.Take(), busy + bye);
}

TEST_F(ClientTest, ClosesAnIdleConnectionWithTheIdleFarewellAndHidesTheClientAddress) {
  config::Server.IdleTimeout = 1s;
  const auto port = Listen();
  Terminal t(port);
  ASSERT_TRUE(t.ReadToEnd(within));
  EXPECT_EQ(t.Take(), "Hello\r\n" + idle + bye);
  EXPECT_EQ(seen->Closes(), 1);
  EXPECT_TRUE(
      Logged(fmt::format("[0] connection error: read tcp 127.0.0.1:{}->???: i/o timeout", port)));
  EXPECT_TRUE(Logged("[0] connection closed"));
}

TEST_F(ClientTest, LogsTheClientAddressWhenAsked) {
  config::Server.LogClient = true;
  Terminal t(Listen());
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  t.Close();
  EXPECT_TRUE(LoggedStarting("[0] connection from 127.0.0.1:"));
}

TEST_F(ClientTest, ARemoteCloseWritesNothingAndFreesTheSlot) {
  config::Server.MaxPlayers = 1;
  const auto port = Listen();
  {
    Terminal t(port);
    ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  }
  EXPECT_TRUE(Logged("[0] connection dropped by remote client"));
  EXPECT_TRUE(Logged("[0] connection closed"));
  EXPECT_EQ(seen->Closes(), 1);
  ASSERT_TRUE(eventually([] { return Connections() == 0; }));
  Terminal next(port);
  EXPECT_TRUE(next.ReadUntil("Hello\r\n", within));
}

TEST_F(ClientTest, AFrontEndThatClosesGetsTheFarewell) {
  Terminal t(Listen());
  EXPECT_EQ(Answer(t, "quit\n"), bye);
  EXPECT_TRUE(Logged("[0] connection error: " + closedError.message()));
}

TEST_F(ClientTest, AFaultEndsOnlyItsConnection) {
  const auto port = Listen();
  Terminal t(port);
  EXPECT_EQ(Answer(t, "boom\n"), bye);
  EXPECT_TRUE(Logged("[0] CLIENT PANICKED:"));
  EXPECT_TRUE(LoggedStarting("[0] boom: "));
  EXPECT_TRUE(Logged("[0] connection error: client task failed"));
  EXPECT_EQ(seen->Closes(), 1);

  Terminal next(port);
  EXPECT_TRUE(next.ReadUntil("Hello\r\n", within));
}

TEST_F(ClientTest, AFaultInTheFrontEndsCloseStillClosesAndGivesBackTheSlot) {
  config::Server.MaxPlayers = 1;
  const auto port = Listen();
  Terminal t(port);
  EXPECT_EQ(Answer(t, "fragile\n"), bye);
  EXPECT_TRUE(Logged("[0] CLIENT PANICKED:"));
  EXPECT_TRUE(LoggedStarting("[0] broken close: "));
  EXPECT_TRUE(Logged("[0] connection closed"));
  ASSERT_TRUE(eventually([] { return Connections() == 0; }));
  Terminal next(port);
  EXPECT_TRUE(next.ReadUntil("Hello\r\n", within));
}

// With Debug.Panic the fault is not caught: the connection closes, then the
// fault ends the process.
TEST_F(ClientTest, WithPanicAFaultEndsTheProcessAfterClosing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto boom = [this] {
    config::Debug.Panic = true;
    Terminal t(Listen());
    if (t.ReadUntil("Hello\r\n", within) && t.Send("boom\n")) t.ReadToEnd(within);
    std::this_thread::sleep_for(within);
  };
  EXPECT_DEATH(boom(), "\\[0\\] connection closed.*what\\(\\): +boom");
}

TEST_F(ClientTest, TheFarewellFollowsAllQueuedOutput) {
  Terminal t(Listen());
  EXPECT_EQ(Answer(t, "flood\n"), text::Fold(flood, 80) + bye);
}

// A text shared by several connections goes out as if each had been given
// its own copy: in order with the other writes, folded with its suffix.
TEST_F(ClientTest, ASharedTextLeavesAsItsOwnCopyWouldInOrder) {
  const auto port = Listen();
  Terminal a(port), b(port);
  ASSERT_TRUE(a.ReadUntil("Hello\r\n", within));
  ASSERT_TRUE(b.ReadUntil("Hello\r\n", within));
  a.Take();
  b.Take();
  // A short text is copied into the write, a long one sent from the shared fold.
  const std::string said =
      "\033[0m\n\033[33mBob says: " + std::string(30, 'x') + " " + std::string(60, 'y') + "\n";
  std::string speech = "\033[0m\n\033[33mAnn says:";
  for (int i = 0; i < 300; ++i) speech += " word" + std::to_string(i);
  for (std::size_t i : {0u, 1u})
    seen->Writer(i)->WriteShared(message::NewSharedText("alone\n"), "", has::Drop::never,
                                 has::End::text);
  for (Terminal* t : {&a, &b}) {
    EXPECT_TRUE(t->ReadUntil("alone\r\n", within)) << "a shared text with no suffix of its own";
    t->Take();
  }
  const auto shortText = message::NewSharedText(said);
  const auto longText = message::NewSharedText(speech + "\n");
  for (std::size_t i : {0u, 1u}) {
    auto w = seen->Writer(i);
    EXPECT_EQ(w->Write("one\n").written, 4u);
    EXPECT_EQ(w->WriteShared(shortText, ">", has::Drop::never, has::End::text).written,
              said.size() + 1);
    EXPECT_EQ(
        w->WriteShared(message::NewSharedText(""), "", has::Drop::never, has::End::text).written,
        0u);
    w->WriteShared(longText, ">", has::Drop::never, has::End::text);
    w->Write("two\n");
  }
  const auto want =
      "one\r\n" + text::Fold(said + ">", 80) + text::Fold(speech + "\n>", 80) + "two\r\n";
  for (Terminal* t : {&a, &b}) {
    EXPECT_TRUE(t->ReadUntil(want, within)) << t->Take();
    EXPECT_EQ(t->Take(), want);
  }
}

// One shared text, two window widths: each connection gets the fold of its own.
TEST_F(ClientTest, ASharedTextIsFoldedToEachConnectionsWindowWidth) {
  config::Telnet.Negotiate = true;
  const auto port = Listen();
  Terminal narrow(port), wide(port);
  for (Terminal* t : {&narrow, &wide}) ASSERT_TRUE(t->ReadUntil("Hello\r\n", within));
  // IAC WILL NAWS, then IAC SB NAWS 0 40 0 24 IAC SE.
  const std::string naws = {'\xff', '\xfb', 0x1f, '\xff', '\xfa', 0x1f,
                            0,      40,     0,    24,     '\xff', '\xf0'};
  ASSERT_TRUE(narrow.Send(naws + "x\n"));
  ASSERT_TRUE(narrow.ReadUntil("ok\r\n", within)) << ::testing::PrintToString(narrow.Take());
  narrow.Take();
  wide.Take();
  std::string speech = "\033[0m\n\033[33mAnn says:";
  for (int i = 0; i < 40; ++i) speech += " word" + std::to_string(i);
  speech += "\n";
  const auto shared = message::NewSharedText(speech);
  for (std::size_t i : {0u, 1u})
    seen->Writer(i)->WriteShared(shared, "end", has::Drop::never, has::End::text);
  const auto at40 = text::Fold(speech + "end", 40), at80 = text::Fold(speech + "end", 80);
  ASSERT_NE(at40, at80);
  EXPECT_TRUE(narrow.ReadUntil(at40, within)) << narrow.Take();
  EXPECT_TRUE(wide.ReadUntil(at80, within)) << wide.Take();
}

// A write that leaves nothing for the wire (all colour, to a terminal
// without) must not stop the writes after it.
TEST_F(ClientTest, AWriteThatRendersToNothingLeavesTheOutputGoing) {
  config::Telnet.Negotiate = true;
  const auto port = Listen();
  Terminal t(port);
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  // IAC WILL TTYPE, then the terminal type DUMB twice: the list has ended.
  const std::string dumb = std::string{'\xff', '\xfa', 24, 0} + "DUMB\xff\xf0";
  ASSERT_TRUE(t.Send(std::string{'\xff', '\xfb', 24} + dumb + dumb + "x\n"));
  ASSERT_TRUE(t.ReadUntil("ok\r\n", within));
  auto w = seen->Writer(0);
  w->Write("\033[0m");
  std::this_thread::sleep_for(100ms);  // written alone
  w->Write("after\n");
  EXPECT_TRUE(t.ReadUntil("after\r\n", within)) << ::testing::PrintToString(t.Take());
}

TEST_F(ClientTest, OutputToAClientThatDoesNotReadNeverWaitsAndIsBounded) {
  const auto port = Listen();
  Terminal t(port, 4096);
  ASSERT_TRUE(eventually([&] { return seen->Writer(0) != nullptr; }));
  auto w = seen->Writer(0);
  const std::string chunk(64 * 1024, 'w');
  has::WriteResult r;
  std::size_t queued = 0;
  while (!(r = w->Write(chunk)).error && queued <= 2 * maxUnsent) queued += r.written;
  EXPECT_EQ(r.error, errc::outputFull);
  EXPECT_GE(queued, maxUnsent - chunk.size());
  EXPECT_TRUE(Logged(fmt::format(
      "[0] connection error: write tcp 127.0.0.1:{}->???: too much unsent output", port)));
  ASSERT_TRUE(Logged("[0] connection closed"));
  EXPECT_EQ(w->Write("late\n").written, 0u) << "writes after closing are dropped";
  EXPECT_FALSE(w->Write("late\n").error);
}

// Fifteen players TELLing a reader whose client takes 32 kB/s used to fill
// its queue and close the connection within 22 s. What others say is
// dropped instead once half the queue is taken, with one line to say so.
TEST_F(ClientTest, SpeechToAReaderFarBehindIsDroppedWithOneNoticeAndTheConnectionStays) {
  const auto port = Listen();
  Terminal t(port, 4096);
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  t.Take();
  auto w = seen->Writer(0);
  const std::string own(64 * 1024, 'w');  // not taken by the reader: the queue fills
  for (std::size_t queued = 0; queued <= chatUnsent; queued += own.size() + 1) {
    ASSERT_FALSE(w->Write(own + "\n").error);
  }
  const auto chat = message::NewSharedText("\033[0m\n\033[33mAnn tells you: hi\n");
  for (int i = 0; i < 3; ++i) {
    const auto r = w->WriteShared(chat, ">", has::Drop::whenBehind, has::End::text);
    EXPECT_EQ(r.written, 0u) << i;
    EXPECT_FALSE(r.error) << i;
  }
  EXPECT_EQ(w->Write("own\n").written, 4u) << "the reader's own output is never dropped";
  EXPECT_TRUE(LoggedStarting("[0] dropping what others say: "));

  ASSERT_TRUE(t.ReadUntil("own\r\n", within));
  const auto got = t.Take();
  const std::string notice =
      "\033[0m\r\n\033[31mSome messages to you were dropped: your connection is too "
      "slow.\r\n\033[35m>";
  const auto at = got.find(notice);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(got.find(notice, at + 1), std::string::npos) << "one notice for the spell";
  EXPECT_EQ(got.find("Ann tells you"), std::string::npos);
  EXPECT_TRUE(got.ends_with(notice + "own\r\n"));

  // Caught up, the reader hears what is said again; the connection is whole.
  EXPECT_TRUE(eventually([&] {
    return w->WriteShared(chat, ">", has::Drop::whenBehind, has::End::text).written > 0;
  }));
  EXPECT_TRUE(t.ReadUntil("Ann tells you: hi\r\n>", within));
  ASSERT_TRUE(t.Send("x\n"));
  EXPECT_TRUE(t.ReadUntil("ok\r\n", within));
  for (const auto& l : cap->Lines()) EXPECT_FALSE(l.starts_with("[0] connection error")) << l;
}

// One output past maxOutput (an INVENTORY of 100,000 things) used to pass
// maxUnsent and close the connection; it is cut at a line end instead.
TEST_F(ClientTest, ALongOutputIsCutShortWithALineThatSaysSoAndTheConnectionGoesOn) {
  Terminal t(Listen());
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  t.Take();
  std::string lines;
  for (int i = 0; lines.size() <= 2 * maxUnsent; ++i) lines += fmt::format("  thing {}\n", i);
  const std::string prompt = "\033[35m>";
  auto w = seen->Writer(0);
  const auto r = w->WritePrompt(lines + prompt);
  EXPECT_FALSE(r.error);
  const std::string cut = "\033[31mThe rest of this output was cut: it was too long.\n";
  const auto kept = lines.substr(0, lines.rfind('\n', maxOutput - 1) + 1);
  EXPECT_EQ(r.written, kept.size() + cut.size() + prompt.size());
  const auto want = text::Fold(kept + cut + prompt, 80);
  ASSERT_TRUE(t.ReadUntil(want, within));
  EXPECT_EQ(t.Take(), want);
  ASSERT_TRUE(t.Send("x\n"));
  EXPECT_TRUE(t.ReadUntil("ok\r\n", within));

  // A shared text is cut as well, and a line longer than maxOutput between
  // two whole characters.
  t.Take();
  std::string euros;
  for (int i = 0; i < 100'000; ++i) euros += "\xe2\x82\xac";
  w->WriteShared(message::NewSharedText(euros), prompt, has::Drop::never, has::End::prompt);
  const auto whole = euros.substr(0, maxOutput / 3 * 3);
  const auto wantEuros = text::Fold(whole + "\n" + cut + prompt, 80);
  ASSERT_TRUE(t.ReadUntil(wantEuros, within));
  EXPECT_EQ(t.Take(), wantEuros);
}

TEST_F(ClientTest, OutputNotTakenWithinTheIdleTimeoutEndsTheConnection) {
  config::Server.IdleTimeout = 1s;
  const auto port = Listen();
  Terminal t(port, 4096);
  ASSERT_TRUE(eventually([&] { return seen->Writer(0) != nullptr; }));
  auto w = seen->Writer(0);
  const std::string chunk(16 * 1024, 'w');
  for (int i = 0; i < 16; ++i) EXPECT_EQ(w->Write(chunk).written, text::Fold(chunk, 80).size());
  // Typing keeps the read deadline away; only the output is stuck.
  std::atomic<bool> typing = true;
  std::thread typist([&] {
    while (typing && t.Send("x\n")) std::this_thread::sleep_for(200ms);
  });
  EXPECT_TRUE(Logged(fmt::format(
      "[0] connection error: write tcp 127.0.0.1:{}->???: output not taken within the idle "
      "time-out",
      port)));
  EXPECT_TRUE(Logged("[0] connection closed"));
  typing = false;
  typist.join();
}

// One deadline timer serves every write: armed for the greeting, it fires
// while a later write is stuck but still within its own deadline.
TEST_F(ClientTest, AStuckWriteGetsItsWholeDeadlineAfterEarlierWritesEndedInTime) {
  config::Server.IdleTimeout = 2s;
  const auto port = Listen();
  Terminal t(port, 4096);
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  const auto greeted = std::chrono::steady_clock::now();
  auto w = seen->Writer(0);
  std::this_thread::sleep_for(1200ms);
  ASSERT_TRUE(t.Send("x\n"));  // keeps the read deadline away
  ASSERT_TRUE(t.ReadUntil("ok\r\n", within));
  t.Take();
  const std::string chunk(16 * 1024, 'w');
  for (int i = 0; i < 16; ++i) w->Write(chunk);
  w->Write("end\n");
  // Past the greeting's deadline, short of the stuck write's.
  std::this_thread::sleep_until(greeted + 2600ms);
  EXPECT_TRUE(t.ReadUntil("end\r\n", within));
  EXPECT_TRUE(t.Send("x\n"));
  EXPECT_TRUE(t.ReadUntil("ok\r\n", within));
  for (const auto& l : cap->Lines()) EXPECT_FALSE(l.starts_with("[0] connection error")) << l;
}

TEST_F(ClientTest, CountsLiveConnections) {
  const auto port = Listen();
  auto t = std::make_unique<Terminal>(port);
  ASSERT_TRUE(t->ReadUntil("Hello\r\n", within));
  EXPECT_EQ(Connections(), 1);
  t.reset();
  EXPECT_TRUE(eventually([] { return Connections() == 0; }));
}

// A connection handed over keeps its socket open, without a farewell, and
// passes on the input its front end has not seen yet.
TEST_F(ClientTest, AHandedOverConnectionKeepsItsSocketAndUnreadInput) {
  Terminal t(Listen());
  ASSERT_TRUE(t.ReadUntil("Hello\r\n", within));
  ASSERT_TRUE(t.Send("handover\nnot yet seen\n"));
  std::vector<Handed> handed;
  ASSERT_TRUE(eventually([&] {
    for (auto& h : TakeHandedOver()) handed.push_back(std::move(h));
    return !handed.empty();
  }));
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].input, "not yet seen\n");
  EXPECT_EQ(handed[0].sequence, 0u);
  EXPECT_EQ(handed[0].resume, (recordjar::Record{{"STAGE", "menu"}}));
  EXPECT_EQ(seen->Closes(), 1);
  EXPECT_TRUE(eventually([] { return Connections() == 0; }));

  const std::string more = "still here\r\n";
  EXPECT_EQ(::write(handed[0].descriptor, more.data(), more.size()),
            static_cast<ssize_t>(more.size()));
  ASSERT_TRUE(t.ReadUntil(more, within));
  EXPECT_EQ(t.Take(), "Hello\r\nlater\r\n" + more);
  ::close(handed[0].descriptor);
  EXPECT_TRUE(t.ReadToEnd(within));
  EXPECT_EQ(seen->Lines(), (std::vector<std::string>{"", "handover\n"}));
}

TEST_F(ClientTest, ShutdownTellsEveryConnectionAndClosesIt) {
  const auto port = Listen();
  Terminal a(port), b(port);
  ASSERT_TRUE(a.ReadUntil("Hello\r\n", within));
  ASSERT_TRUE(b.ReadUntil("Hello\r\n", within));
  ShutdownAll();
  for (auto* t : {&a, &b}) {
    ASSERT_TRUE(t->ReadToEnd(within));
    EXPECT_EQ(t->Take(), "Hello\r\nstopping\r\n" + bye);
  }
  EXPECT_EQ(seen->Closes(), 2);
  EXPECT_TRUE(Logged("[0] connection error: server shutting down"));
}

// A stopping server's watch: told of each connection opened meanwhile, which
// it closes too, and once, when the last one has closed; at once when none
// is open.
TEST_F(ClientTest, AWatchIsToldOfNewcomersAndOnceWhenNoneIsLeft) {
  // Shared with the watch, which may outlive a failed test.
  struct told {
    std::atomic<int> opened{0}, nones{0};
    std::atomic<std::int64_t> leftAtNone{-1};
  };
  const auto seen = std::make_shared<told>();
  auto watch = [seen] {
    return Watch{[seen] {
                   ++seen->opened;
                   ShutdownAll();
                 },
                 [seen] {
                   seen->leftAtNone = Connections();
                   ++seen->nones;
                 }};
  };
  WatchConnections(watch());
  EXPECT_EQ(seen->nones, 1) << "none open: told at once";
  EXPECT_EQ(seen->leftAtNone, 0);

  const auto port = Listen();
  Terminal a(port);
  ASSERT_TRUE(a.ReadUntil("Hello\r\n", within));
  EXPECT_EQ(seen->opened, 0) << "the watch ended when it was told";
  WatchConnections(watch());
  Terminal b(port);  // its watch closes both
  for (auto* t : {&a, &b}) {
    ASSERT_TRUE(t->ReadToEnd(within));
    EXPECT_TRUE(t->Take().ends_with("stopping\r\n" + bye));
  }
  ASSERT_TRUE(eventually([&] { return seen->nones == 2; }));
  EXPECT_EQ(seen->opened, 1);
  EXPECT_EQ(seen->leftAtNone, 0);

  // Ended: a later connection is served as usual, and no one is told.
  auto c = std::make_unique<Terminal>(port);
  ASSERT_TRUE(c->ReadUntil("Hello\r\n", within));
  EXPECT_TRUE(c->Send("x\n"));
  EXPECT_TRUE(c->ReadUntil("ok\r\n", within));
  c.reset();
  EXPECT_TRUE(eventually([] { return Connections() == 0; }));
  EXPECT_EQ(seen->opened, 1);
  EXPECT_EQ(seen->nones, 2);
}

}  // namespace
}  // namespace comms
