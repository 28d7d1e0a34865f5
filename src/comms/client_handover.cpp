// The end of a connection that goes on in the next server process: its
// descriptor is released, not closed, with the input not yet handed on.
#include "comms/client.h"
#include "comms/control.h"
#include "comms/roster.h"
#include "logging/log.h"

namespace comms {

void Client::handOver(recordjar::Record resume) {
  out->Stop();
  std::error_code ec;
  const int fd = socket.release(ec);
  if (ec) {
    CONNLOG(log, "error handing over connection: {}", ec.message());
    socket.close(ec);
  } else {
    keepHanded({fd, sequence, std::string(reader.Unread()), std::move(resume)});
    CONNLOG(log, "connection handed over");
  }
  reader.Clear();
}

}  // namespace comms
