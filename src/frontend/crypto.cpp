#include "frontend/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "frontend/frontend.h"

namespace frontend {
namespace {

void randomBytes(std::span<unsigned char> out) {
  if (!out.empty() && RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw std::runtime_error("the cryptographic random source failed");
  }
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
