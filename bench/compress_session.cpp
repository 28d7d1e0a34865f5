// A LOOK-heavy session with and without MCCP2, against a running server
// (Telnet.Negotiate and Telnet.Compress on): two players in one room, one
// agreeing to compression and one refusing it, LOOK in turn. Prints the
// bytes each received during the LOOKs, their ratio, the LOOK latency (sent
// until the prompt has arrived and, compressed, been inflated) p50/p90/p99
// and the memory zlib holds for one compressing connection.
//
//   compress_session PORT [LOOKS]
#include <netinet/tcp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "comms/deflate.h"
#include "comms/inflate_testing.h"
#include "comms/testing.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string start = "\xff\xfa\x56\xff\xf0";  // IAC SB COMPRESS2 IAC SE
const std::string prompt = "\033[35m>";

// A player whose received bytes are counted and, after the start of
// compression, inflated.
class player final : public comms::testing::Terminal {
 public:
  player(std::uint16_t port, bool compress) : Terminal(port) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // IAC DO EOR, IAC DO or DONT COMPRESS2.
    Send(std::string{'\xff', '\xfd', 25, '\xff', compress ? '\xfd' : '\xfe', 86});
  }
  std::size_t wire = 0;  // bytes received
  std::string carry;     // what came after the last delivery's prompt

 protected:
  long receive(char*, std::size_t) override {
    char raw[65536];
    const auto n = ::recv(fd, raw, sizeof raw, 0);
    if (n <= 0) return n;
    wire += static_cast<std::size_t>(n);
    std::string_view in(raw, static_cast<std::size_t>(n));
    std::string out;
    if (!stream) {
      plain += in;
      const auto at = plain.find(start);
      if (at == std::string::npos) {
        arrived(plain);
        plain.clear();
        return nothingYet;
      }
      arrived(plain.substr(0, at));
      in = std::string_view(plain).substr(at + start.size());
      stream = std::make_unique<comms::testing::Inflate>();
    }
    stream->Add(in, out);
    plain.clear();
    arrived(out);
    return nothingYet;
  }

 private:
  std::string plain;
  std::unique_ptr<comms::testing::Inflate> stream;
};

// Answers each of `lines` once the prompt came; false when one did not or
// the last did not show a location (its name in cyan): not in the game.
bool dialogue(player& p, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    if (!p.ReadUntil(prompt, std::chrono::seconds(5))) return false;
    p.Take();
    p.Send(line + "\n");
  }
  return p.ReadUntil(prompt, std::chrono::seconds(5)) &&
         p.Received().find("\033[36m") != std::string::npos;
}

// Reads deliveries (each up to its prompt) until the LOOK's reply, the one
// that shows the location's name in cyan; another player's message
// ("... starts looking around.") is passed over.
bool lookReply(player& p) {
  for (;;) {
    if (!p.ReadUntil(prompt, std::chrono::seconds(5))) return false;
    p.carry += p.Take();
    for (auto end = p.carry.find(prompt); end != std::string::npos; end = p.carry.find(prompt)) {
      const bool reply = p.carry.find("\033[36m") < end;
      p.carry.erase(0, end + prompt.size());
      if (reply) return true;
    }
  }
}

std::chrono::microseconds at(std::vector<std::chrono::microseconds> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: compress_session PORT [LOOKS]\n");
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
  const int looks = argc > 2 ? std::atoi(argv[2]) : 2000;
  const auto tag = std::to_string(std::random_device{}() % 1000000);
  player players[2] = {player(port, true), player(port, false)};
  const char* names[2] = {"compressed", "plain"};
  for (int i = 0; i < 2; ++i) {
    const std::string account = "mccp-" + tag + "-" + std::to_string(i);
    std::string name = i == 0 ? "Zip" : "Raw";  // and the tag in letters
    for (const char c : tag) name += static_cast<char>('a' + (c - '0'));
    if (!dialogue(players[i], {"", account, "password0001", "password0001", name, "f", "1"})) {
      std::fprintf(stderr, "%s: no way into the game: %s\n", names[i],
                   players[i].Received().c_str());
      return 1;
    }
  }
  std::vector<std::chrono::microseconds> took[2];
  std::size_t from[2];
  for (int i = 0; i < 2; ++i) {
    players[i].Take();
    from[i] = players[i].wire;
  }
  for (int n = 0; n < looks; ++n) {
    for (int i = 0; i < 2; ++i) {
      auto& p = players[(n + i) % 2];
      const auto t0 = Clock::now();
      p.Send("look\n");
      if (!lookReply(p)) {
        std::fprintf(stderr, "no reply to LOOK\n");
        return 1;
      }
      took[(n + i) % 2].push_back(
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0));
      p.Take();
    }
  }
  std::size_t bytes[2];
  for (int i = 0; i < 2; ++i) {
    bytes[i] = players[i].wire - from[i];
    std::printf(
        "%-10s  %9zu bytes for %d LOOKs (%.1f a LOOK)  p50 %lld us  p90 %lld us  p99 %lld us\n",
        names[i], bytes[i], looks, static_cast<double>(bytes[i]) / looks,
        static_cast<long long>(at(took[i], 0.5).count()),
        static_cast<long long>(at(took[i], 0.9).count()),
        static_cast<long long>(at(took[i], 0.99).count()));
  }
  std::printf("bytes compressed/plain: %.1f%%   p50 compressed/plain: %.2fx\n",
              100.0 * static_cast<double>(bytes[0]) / static_cast<double>(bytes[1]),
              static_cast<double>(at(took[0], 0.5).count()) /
                  static_cast<double>(at(took[1], 0.5).count()));
  // What zlib holds for one compressing connection, after a long stream.
  comms::Deflate d;
  d.Start();
  std::string out;
  for (int n = 0; n < 1000; ++n) d.Add("a room described, line " + std::to_string(n) + "\r\n", out);
  std::printf("zlib memory per compressing connection: %zu bytes (window 2^%d, memLevel %d)\n",
              d.Allocated(), comms::deflateWindowBits, comms::deflateMemLevel);
  for (auto& p : players) p.Send("quit\n0\n");
  return 0;
}
