#include "handshakes.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace loadgen {

HandshakeFigures Handshakes(const sockaddr_storage& address, socklen_t length, int threads,
                            double seconds) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  HandshakeFigures f;
  std::mutex mu;
  std::vector<std::thread> running;
  const auto start = Clock::now();
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&] {
      HandshakeFigures mine;
      while (Clock::now() < end) {
        const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        const auto begun = Clock::now();
        SSL* ssl = SSL_new(ctx);
        bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        if (ok) {
          SSL_set_fd(ssl, fd);
          ok = SSL_connect(ssl) == 1;
        }
        if (ok) {
          mine.latencies.push_back((Clock::now() - begun).count());
          ++mine.done;
          if (mine.version.empty()) {
            mine.version = SSL_get_version(ssl);
            mine.cipher = SSL_get_cipher_name(ssl);
          }
        } else {
          ++mine.failed;
          if (mine.firstError.empty()) {
            char why[256];
            ERR_error_string_n(ERR_get_error(), why, sizeof why);
            mine.firstError = why;
          }
        }
        SSL_free(ssl);
        ::close(fd);
      }
      std::lock_guard lock(mu);
      f.done += mine.done;
      f.failed += mine.failed;
      f.latencies.insert(f.latencies.end(), mine.latencies.begin(), mine.latencies.end());
      if (f.version.empty()) f.version = mine.version, f.cipher = mine.cipher;
      if (f.firstError.empty()) f.firstError = mine.firstError;
    });
  }
  for (auto& t : running) t.join();
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(f.latencies.begin(), f.latencies.end());
  SSL_CTX_free(ctx);
  return f;
}

}  // namespace loadgen
