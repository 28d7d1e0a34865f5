// The account digests and secrets: MD5 and SHA-512 digests, the stored
// password (scrypt), URL-safe Base64, and salts from the cryptographic
// random source (OpenSSL).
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

// The Password field's value for `password` with `salt`: its scrypt key,
// marked with the cost it was made with, as
// "$scrypt$ln=14,r=8,p=1$" and 88 characters of URL-safe Base64. The mark
// cannot begin a SHA-512 digest's Base64, so both kinds are told apart.
// Takes some tens of milliseconds and 16 MiB on purpose.
std::string StoredPassword(std::string_view salt, std::string_view password);
// Whether `password` with `salt` gives the Password field value `stored`,
// of either kind: scrypt (at the cost it names) or the older Base64 of
// PasswordDigest. A scrypt cost past 64 MiB or 4 lanes never matches.
bool PasswordMatches(std::string_view stored, std::string_view salt, std::string_view password);
// Whether `stored` is of the older kind or of another cost than
// StoredPassword makes: to be made again at the next good login.
bool Outdated(std::string_view stored);

// URL-safe Base64 with padding (88 characters for a digest).
std::string Base64URL(std::span<const unsigned char> bytes);

// `length` random printable characters from "!" to "~".
std::string Salt(std::size_t length);

}  // namespace frontend
