#include "frontend/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "frontend/frontend.h"
#include "stats/stats.h"

namespace frontend {
namespace {

void randomBytes(std::span<unsigned char> out) {
  if (!out.empty() && RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw std::runtime_error("the cryptographic random source failed");
  }
}

constexpr std::string_view scryptMark = "$scrypt$";

// scrypt's cost: N = 2^ln blocks of 128 * r bytes, p lanes.
struct cost {
  int ln = 14, r = 8, p = 1;
  bool operator==(const cost&) const = default;
  std::uint64_t memory() const {
    return 128u * static_cast<std::uint64_t>(r) * ((1u << ln) + 2 + p);
  }
  bool bounded() const {
    return ln >= 1 && ln <= 24 && r >= 1 && p >= 1 && p <= 4 && memory() <= (64u << 20);
  }
};
constexpr cost made{};  // ~45 ms and 16 MiB here

std::string costText(cost c) {
  return "ln=" + std::to_string(c.ln) + ",r=" + std::to_string(c.r) + ",p=" + std::to_string(c.p);
}

// The cost named at the front of `rest` ("ln=14,r=8,p=1$..."), and `rest`
// moved past its '$'; false when there is none.
bool readCost(std::string_view& rest, cost& c) {
  for (auto [name, value] : {std::pair{"ln=", &c.ln}, {",r=", &c.r}, {",p=", &c.p}}) {
    if (!rest.starts_with(name)) return false;
    rest.remove_prefix(std::string_view(name).size());
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), *value);
    if (ec != std::errc()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  }
  if (!rest.starts_with('$')) return false;
  rest.remove_prefix(1);
  return true;
}

// The Base64 of the scrypt key of `password` with `salt` at cost `c`.
std::string scryptKey(std::string_view salt, std::string_view password, cost c) {
  Digest key{};
  if (EVP_PBE_scrypt(password.data(), password.size(),
                     reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                     std::uint64_t{1} << c.ln, static_cast<std::uint64_t>(c.r),
                     static_cast<std::uint64_t>(c.p), c.memory(), key.data(), key.size()) != 1) {
    throw std::runtime_error("scrypt failed");
  }
  // The hash's block (16 MiB at the cost made) is free again: give it back,
  // or the peak of every worker hashing at once stays resident.
  stats::ReleaseToSystem(c.memory());
  auto encoded = Base64URL(key);
  Zero(std::span(reinterpret_cast<char*>(key.data()), key.size()));
  return encoded;
}

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string AccountHash(std::string_view id) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(id.data(), id.size(), md, &n, EVP_md5(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out.push_back(hex[md[i] >> 4]);
    out.push_back(hex[md[i] & 15]);
  }
  return out;
}

Digest PasswordDigest(std::string_view salt, std::string_view password) {
  std::vector<char> joined;
  joined.reserve(salt.size() + password.size());  // one allocation: no stray copy to zero
  joined.insert(joined.end(), salt.begin(), salt.end());
  joined.insert(joined.end(), password.begin(), password.end());
  Digest d{};
  unsigned int n = 0;
  EVP_Digest(joined.data(), joined.size(), d.data(), &n, EVP_sha512(), nullptr);
  Zero(joined);
  return d;
}

std::string StoredPassword(std::string_view salt, std::string_view password) {
  auto key = scryptKey(salt, password, made);
  auto stored = std::string(scryptMark) + costText(made) + "$" + key;
  Zero(key);
  return stored;
}

bool PasswordMatches(std::string_view stored, std::string_view salt, std::string_view password) {
  std::string key;
  if (stored.starts_with(scryptMark)) {
    auto rest = stored.substr(scryptMark.size());
    cost c;
    if (!readCost(rest, c) || !c.bounded()) return false;
    key = scryptKey(salt, password, c);
    stored = rest;
  } else {
    auto digest = PasswordDigest(salt, password);
    key = Base64URL(digest);
    Zero(std::span(reinterpret_cast<char*>(digest.data()), digest.size()));
  }
  const bool same = sameText(key, stored);
  Zero(key);
  return same;
}

bool Outdated(std::string_view stored) {
  if (!stored.starts_with(scryptMark)) return true;
  auto rest = stored.substr(scryptMark.size());
  cost c;
  return !readCost(rest, c) || !(c == made);
}

std::string Base64URL(std::span<const unsigned char> bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  for (auto& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

std::string Salt(std::size_t length) {
  std::vector<unsigned char> bytes(length);
  randomBytes(bytes);
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>((bytes[i] & 127) | 32);
    while (c == 32 || c == 127) {
      randomBytes(std::span(&bytes[i], 1));
      c = static_cast<unsigned char>((bytes[i] & 127) | 32);
    }
    bytes[i] = c;
  }
  std::string salt(bytes.begin(), bytes.end());
  Zero(std::span(reinterpret_cast<char*>(bytes.data()), bytes.size()));
  return salt;
}

}  // namespace frontend
