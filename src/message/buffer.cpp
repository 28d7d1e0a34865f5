#include "message/buffer.h"

#include "message/shared_text.h"

namespace message {
namespace {

constexpr std::size_t keptCapacity = 16 * 1024;  // storage a pooled buffer keeps

}  // namespace

Buffer& Buffer::Absent() {
  static Buffer absentBuffer(true);
  return absentBuffer;
}

void Buffer::start(std::string_view colour) {
  if (silentMode) return;
  if (count != 0 || !omitLF) buf.push_back('\n');
  buf.append(colour);
  ++count;
}

void Buffer::SendMade(std::string_view made, int n) {
  if (silentMode || n == 0) return;
  // The first message of a buffer with omitLF starts without its line feed.
  buf.append(count == 0 && omitLF ? made.substr(1) : made);
  count += n;
}

void Buffer::continueMessage() {
  if (count != 0) {
    if (!buf.empty() && buf.back() != '\n') buf.push_back(' ');
    return;
  }
  if (!omitLF) buf.push_back('\n');
  count = 1;
}

bool Buffer::OmitLF(bool value) {
  bool old = omitLF;
  if (!absent) omitLF = value;
  return old;
}

bool Buffer::Silent(bool value) {
  bool old = silentMode;
  if (!absent) silentMode = value;
  return old;
}

void Buffer::Deliver(std::span<has::Writer* const> writers, has::Drop drop) {
  if (count == 0 && !omitLF) {
    buf.clear();
    return;
  }
  if (!buf.empty() && buf.front() != '\033') buf.insert(0, reset);
  if (count != 0) buf.push_back('\n');
  if (writers.size() == 1 && drop == has::Drop::never) {
    writers.front()->Write(buf);
  } else if (!writers.empty()) {
    // One copy for all: every recipient's queue keeps it by reference.
    const auto shared = NewSharedText(buf);
    for (has::Writer* w : writers) w->WriteShared(shared, {}, drop, has::End::text);
  }
  buf.clear();
  count = 0;
}

void Buffer::Clear() {
  // A pooled buffer that once held a crowd's LOOK does not keep its storage.
  if (buf.capacity() > keptCapacity) {
    std::string().swap(buf);
  } else {
    buf.clear();
  }
  omitLF = false;
  silentMode = false;
  count = 0;
}

}  // namespace message
