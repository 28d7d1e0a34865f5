// The metrics endpoint: GET /metrics on its own port, through the comms
// HTTP endpoint, one answer per connection.
#include <string>
#include <string_view>

#include "comms/comms.h"
#include "config/settings.h"
#include "server/watch.h"
#include "web/http.h"

namespace server {
namespace {

constexpr std::string_view plain = "text/plain; charset=utf-8";

// The answer to `req`: the metrics for GET (HEAD: its head alone) of
// /metrics, 404 for any other path, 405 for any other method.
std::string answer(const web::Request& req) {
  if (req.method != "GET" && req.method != "HEAD") return web::Response(405, plain, "GET only\n");
  const std::string_view target = req.target;
  if (target.substr(0, target.find('?')) != "/metrics") {
    return web::Response(404, plain, "Not found\n");
  }
  auto text = web::Response(200, "text/plain; version=0.0.4; charset=utf-8", MetricsText());
  if (req.method == "HEAD") text.resize(text.find("\r\n\r\n") + 4);
  return text;
}

}  // namespace

void ServeMetrics() {
  if (config::Stats.MetricsPort.Off()) return;
  comms::ServeHttp(config::Stats.MetricsHost, config::Stats.MetricsPort.Text(), "metrics ", answer);
}

}  // namespace server
