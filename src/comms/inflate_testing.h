// What a client does with an MCCP2 stream, for tests: inflates it as it
// arrives and tells when it has ended.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace comms::testing {

class Inflate {
 public:
  Inflate() { ok = inflateInit(&z) == Z_OK; }
  ~Inflate() { inflateEnd(&z); }
  Inflate(const Inflate&) = delete;
  Inflate& operator=(const Inflate&) = delete;

  // Inflates `in`, appending what it held to `out`; returns the number of
  // bytes of `in` taken, fewer when the stream ended within it (the rest
  // follows the stream). A corrupt stream sets Failed().
  std::size_t Add(std::string_view in, std::string& out) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    while (ok && !ended && z.avail_in > 0) {
      char buf[4096];
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      const int rc = inflate(&z, Z_SYNC_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
      ended = rc == Z_STREAM_END;
      ok = rc == Z_OK || rc == Z_STREAM_END || (rc == Z_BUF_ERROR && z.avail_out > 0);
      if (rc == Z_BUF_ERROR) break;
    }
    return in.size() - z.avail_in;
  }
  bool Ended() const { return ended; }
  bool Failed() const { return !ok; }

 private:
  z_stream z{};
  bool ok = false, ended = false;
};

}  // namespace comms::testing
