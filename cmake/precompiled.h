// Headers nearly every source of the sanitizer builds includes, compiled once
// (LODESTAR_PCH): one for
// the libraries and programs, one with GoogleTest for the tests. Only a build speed-up: each source
// still includes what it uses.
#pragma once

#include <fmt/format.h>

#if defined(GTEST_HAS_PTHREAD)  // the tests' own compiled header
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(ASIO_STANDALONE)
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#endif
