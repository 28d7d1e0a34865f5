#include "event/queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "config/random.h"
#include "config/settings.h"
#include "event/fake_thing.h"
#include "exec/pool.h"
#include "logging/log.h"

namespace event {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::Not;
using testing::StartsWith;

// The worker pool every test's events run on.
class Pool : public testing::Environment {
 public:
  void SetUp() override {
    worker = std::thread([] { exec::Run(2); });
  }
  void TearDown() override {
    exec::Stop();
    worker.join();
  }

 private:
  std::thread worker;
};
testing::Environment* const pool = testing::AddGlobalTestEnvironment(new Pool);

TEST(DelayTest, CountsWholeSecondsAndNeverLessThanOne) {
  const struct {
    std::chrono::nanoseconds delay, jitter;
    std::chrono::seconds want;
  } cases[] = {
      {0s, 0s, 1s},     {1900ms, 0s, 1s}, {-5s, 0s, 1s},  {90s, 0s, 90s},
      {2500ms, 1s, 2s}, {5s, 900ms, 5s},  {5s, -30s, 5s}, {-90s, 30s, 1s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delay.count() << "ns + " << c.jitter.count() << "ns");
    EXPECT_EQ(Delay(c.delay, c.jitter), c.want);
  }
}

TEST(DelayTest, JitterAddsZeroToOneSecondLessThanIt) {
  config::Seed(7);
  std::vector<std::chrono::seconds> seen;
  for (int i = 0; i < 3000; ++i) seen.push_back(Delay(90s, 30s));
  auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
  EXPECT_EQ(*lo, 90s);
  EXPECT_EQ(*hi, 119s);
}

// Records every line the Script runs, and lets a test wait for them.
class QueueTest : public testing::Test {
 protected:
  struct Ran {
    std::string uid, input;
    std::chrono::steady_clock::duration after;
  };

  void SetUp() override {
    SetScript([this](std::shared_ptr<has::Thing> thing, std::string_view input) -> std::string {
      if (input == "boom") throw std::runtime_error("kaboom");
      std::lock_guard lock(mu);
      ran.push_back({thing->UID(), std::string(input), std::chrono::steady_clock::now() - start});
      changed.notify_all();
      return "";
    });
  }
  void TearDown() override {
    SetScript([](std::shared_ptr<has::Thing>, std::string_view) { return std::string(); });
    config::Debug.Events = false;
  }

  // The lines run so far once `input` has run, or after ten seconds.
  std::vector<Ran> waitFor(std::string_view input) {
    std::unique_lock lock(mu);
    changed.wait_for(lock, 10s, [&] {
      return std::any_of(ran.begin(), ran.end(), [&](const Ran& r) { return r.input == input; });
    });
    return ran;
  }

  static std::shared_ptr<has::Thing> thing(std::string uid, std::vector<std::string> names = {}) {
    std::vector<std::shared_ptr<has::Attribute>> attrs;
    for (auto& n : names) attrs.push_back(std::make_shared<fake::Name>(std::move(n)));
    return std::make_shared<fake::Thing>(std::move(uid), std::move(attrs));
  }

  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::mutex mu;
  std::condition_variable changed;
  std::vector<Ran> ran;  // guarded by mu (waited on through `changed`)
};

TEST_F(QueueTest, RunsNoSoonerThanOneSecond) {
  auto a = thing("A");
  Queue(a, "zero", 0s, 0s);
  Queue(a, "fraction", 1900ms, 0s);
  Queue(a, "negative", -5s, 0s);
  waitFor("zero");
  waitFor("fraction");
  auto got = waitFor("negative");
  ASSERT_EQ(got.size(), 3u);
  for (const auto& r : got) {
    SCOPED_TRACE(r.input);
    EXPECT_EQ(r.uid, "A");
    EXPECT_GE(r.after, 1s);
  }
}

TEST_F(QueueTest, PendingCountsEventsUntilDeliveredOrCancelled) {
  const auto before = Pending();
  Queue(thing("A"), "soon", 0s, 0s);
  auto later = Queue(thing("B"), "later", 60s, 0s);
  EXPECT_EQ(Pending(), before + 2);
  later.Close();
  later.Close();
  EXPECT_EQ(Pending(), before + 1);
  waitFor("soon");
  EXPECT_EQ(Pending(), before);
}

TEST_F(QueueTest, CancelledEventNeverRunsAndIsLoggedWithItsName) {
  config::Debug.Events = true;
  logging::Capture cap;
  auto named = Queue(thing("A", {"Zaphod", "Diesel", ""}), "look", 0s, 0s);
  auto copy = named;
  auto unnamed = Queue(thing("B"), "wave", 0s, 0s);
  auto delivered = Queue(thing("C", {"Ford"}), "smile", 0s, 0s);
  named.Close();
  copy.Close();
  unnamed.Close();
  auto got = waitFor("smile");
  std::this_thread::sleep_for(200ms);  // the cancelled ones were due no later
  delivered.Close();
  delivered.Close();

  {
    std::lock_guard lock(mu);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].input, "smile");
  }
  auto lines = cap.Lines();
  for (const auto* line : {
           R"(Event queued in 1s for thing A: "Diesel" Input: "look")",
           R"(Event cancelled for thing A: "Diesel" Input: "look")",
           R"(Event queued in 1s for thing B: "Unknown" Input: "wave")",
           R"(Event cancelled for thing B: "Unknown" Input: "wave")",
           R"(Event queued in 1s for thing C: "Ford" Input: "smile")",
           R"(Event delivered for thing C: "Ford" Input: "smile")",
       }) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
  }
  EXPECT_THAT(lines, Not(Contains(StartsWith("Event cancelled for thing C"))));
  EXPECT_THAT(lines, Not(Contains(StartsWith("Event delivered for thing A"))));
}

TEST_F(QueueTest, FaultIsLoggedAndLaterEventsStillRun) {
  logging::Capture cap;
  auto t = thing("D", {"Marvin"});
  Queue(t, "boom", 0s, 0s);
  Queue(t, "after", 2s, 0s);
  auto got = waitFor("after");
  ASSERT_EQ(got.size(), 1u);
  auto lines = cap.Lines();
  auto panicked =
      std::find(lines.begin(), lines.end(), R"(EVENT PANICKED thing D: "Marvin" Input: "boom")");
  ASSERT_NE(panicked, lines.end());
  ASSERT_NE(panicked + 1, lines.end());
  EXPECT_THAT(panicked[1], StartsWith("kaboom: "));
  EXPECT_GT(panicked[1].size(), std::string_view("kaboom: ").size());
}

}  // namespace
}  // namespace event
