// A connection's MCCP2 compression: one zlib stream (RFC 1950) that each
// write adds to and flushes, so that what was written so far can be
// inflated at once, and that is finished with an orderly end. Its memory is
// bounded by the window and memory level chosen here, held from Start to
// Finish.
//
// Thread safety: none; the connection's strand.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace comms {

// The deflate window (2^windowBits bytes of history) and memory level: a
// room description, the prompt and what players say repeat within 8 KiB.
inline constexpr int deflateWindowBits = 13, deflateMemLevel = 6;
// The compression level: the fastest; repeated output shrinks as much with it.
inline constexpr int deflateLevel = 1;

class Deflate {
 public:
  Deflate();
  ~Deflate();
  Deflate(const Deflate&) = delete;
  Deflate& operator=(const Deflate&) = delete;

  // Starts a new stream (its zlib header goes out with the first Add);
  // nothing when one is under way. Throws std::bad_alloc when zlib cannot
  // have its memory.
  void Start();
  bool On() const { return stream != nullptr; }
  // Appends to `out` the compressed `data`, flushed (Z_SYNC_FLUSH) so that
  // the receiver can inflate all of it now.
  // REQUIRES: On().
  void Add(std::string_view data, std::string& out);
  // Ends the stream (Z_FINISH), its end appended to `out`, and gives back
  // its memory; nothing when none is under way.
  void Finish(std::string& out);

  // The bytes zlib holds for the stream under way; 0 when none is.
  std::size_t Allocated() const;

 private:
  struct state;
  void run(std::string_view data, int flush, std::string& out);
  std::unique_ptr<state> stream;
};

}  // namespace comms
