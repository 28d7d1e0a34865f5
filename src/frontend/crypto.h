// The account digests and secrets: MD5 and SHA-512 digests, URL-safe
// Base64, and salts from the cryptographic random source (OpenSSL).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace frontend {

// 32 lower-case hexadecimal digits of the MD5 of the account ID: the name of
// its player file and what the log shows.
std::string AccountHash(std::string_view id);

using Digest = std::array<unsigned char, 64>;
// SHA-512 of `salt` followed by `password`; the joined copy is zeroed.
Digest PasswordDigest(std::string_view salt, std::string_view password);

// URL-safe Base64 with padding (88 characters for a digest).
std::string Base64URL(std::span<const unsigned char> bytes);

// `length` random printable characters from "!" to "~".
std::string Salt(std::size_t length);

}  // namespace frontend
