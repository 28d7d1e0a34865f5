// A server of the same shape as Lodestar's terminal protocol and nothing
// more: a greeting and the prompt on connect, a fixed reply and the prompt
// for every line. The physical baseline for the load figures.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace loadgen {

class EchoServer {
 public:
  // Listens on 127.0.0.1:`port` (0 picks a free port) with `threads`
  // threads, each with its own listening socket on the same port. Returns
  // nullptr and sets `error` when the port cannot be had.
  static std::unique_ptr<EchoServer> Start(std::uint16_t port, int threads, std::string& error);
  ~EchoServer();  // stops the threads and closes every connection

  std::uint16_t Port() const { return port; }
  // The CPU seconds its threads have used so far.
  double CpuSeconds();

 private:
  EchoServer() = default;
  void serve(int listener);

  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::vector<int> listeners;
  std::vector<std::thread> threads;
};

}  // namespace loadgen
