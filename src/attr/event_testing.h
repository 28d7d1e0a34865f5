// Test helpers for attributes that queue events: the worker pool the events
// run on, and the queued and cancelled events read back from the
// Debug.Events log lines, so that tests need not wait for delays.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "exec/pool.h"
#include "logging/log.h"

namespace attr {

// Runs the event pool for the whole test binary.
class EventPool : public ::testing::Environment {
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
inline ::testing::Environment* const eventPool = ::testing::AddGlobalTestEnvironment(new EventPool);

// Switches Debug.Events on while a test runs.
class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { config::Debug.Events = true; }
  void TearDown() override { config::Debug.Events = false; }

  // The quoted inputs of the events queued while `log` lived, in order.
  static std::vector<std::string> Queued(const logging::Capture& log) {
    return inputs(log, "Event queued in ");
  }
  // The quoted inputs of the events cancelled while `log` lived, in order.
  static std::vector<std::string> Cancelled(const logging::Capture& log) {
    return inputs(log, "Event cancelled for ");
  }
  static std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

 private:
  static std::vector<std::string> inputs(const logging::Capture& log, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) {
      if (line.starts_with(prefix)) out.push_back(line.substr(line.rfind("Input: ") + 7));
    }
    return out;
  }
};

}  // namespace attr
