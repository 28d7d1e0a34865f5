// The connection log: process log lines prefixed "[N] " with a connection's
// sequence number.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "logging/log.h"

namespace logging {

class Conn {
 public:
  explicit Conn(std::uint64_t sequence) : prefix(fmt::format("[{}] ", sequence)) {}
  const std::string& Prefix() const { return prefix; }

 private:
  std::string prefix;
};

inline Conn NewConn(std::uint64_t sequence) { return Conn(sequence); }

}  // namespace logging

// Logs a {fmt} message (a string literal) through connection log `conn`,
// with the caller's source file and line.
#define CONNLOG(conn, format, ...) LOG("{}" format, (conn).Prefix() __VA_OPT__(, ) __VA_ARGS__)
