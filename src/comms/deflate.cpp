#include "comms/deflate.h"

#include <zlib.h>

#include <cstdlib>
#include <new>

namespace comms {

// The z_stream and the bytes its allocations hold, counted by zalloc/zfree.
struct Deflate::state {
  z_stream z{};
  std::size_t allocated = 0;
};

namespace {

// Each allocation keeps its size in front of it, so that zfree can count it back.
constexpr std::size_t header = alignof(std::max_align_t);

voidpf allocate(voidpf opaque, uInt items, uInt size) {
  const std::size_t n = static_cast<std::size_t>(items) * size;
  auto* p = static_cast<unsigned char*>(std::malloc(n + header));
  if (!p) return Z_NULL;
  *reinterpret_cast<std::size_t*>(p) = n;
  *static_cast<std::size_t*>(opaque) += n;
  return p + header;
}

void release(voidpf opaque, voidpf address) {
  auto* p = static_cast<unsigned char*>(address) - header;
  *static_cast<std::size_t*>(opaque) -= *reinterpret_cast<std::size_t*>(p);
  std::free(p);
}

}  // namespace

Deflate::Deflate() = default;

Deflate::~Deflate() {
  if (stream) deflateEnd(&stream->z);
}

void Deflate::Start() {
  if (stream) return;
  auto s = std::make_unique<state>();
  s->z.zalloc = allocate;
  s->z.zfree = release;
  s->z.opaque = &s->allocated;
  if (deflateInit2(&s->z, deflateLevel, Z_DEFLATED, deflateWindowBits, deflateMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  stream = std::move(s);
}

void Deflate::Add(std::string_view data, std::string& out) { run(data, Z_SYNC_FLUSH, out); }

void Deflate::Finish(std::string& out) {
  if (!stream) return;
  run({}, Z_FINISH, out);
  deflateEnd(&stream->z);
  stream.reset();
}

std::size_t Deflate::Allocated() const { return stream ? stream->allocated : 0; }

void Deflate::run(std::string_view data, int flush, std::string& out) {
  auto& z = stream->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  // A flush or the end is done when deflate leaves room in the output
  // (Z_SYNC_FLUSH) or says the stream has ended (Z_FINISH).
  for (;;) {
    const std::size_t at = out.size();
    const std::size_t room = deflateBound(&z, z.avail_in) + 16;
    out.resize(at + room);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = static_cast<uInt>(room);
    const int rc = deflate(&z, flush);
    out.resize(at + room - z.avail_out);
    if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out > 0 && z.avail_in == 0) break;
  }
}

}  // namespace comms
