/*
 * Hashes bytes with OpenSSL's one-shot EVP_Digest and spells the digest out as lower-case hex.
 */
#include "cli/base/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace mxcli {

std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  // On success, size becomes the digest length, 32 for SHA-256.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 could not be computed");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(std::size_t{2} * size);
  // Each byte gives two digits, high nibble first: 0xA5 becomes "a5".
  for (unsigned int index = 0; index < size; ++index) {
    hex += kDigits[digest[index] >> 4];
    hex += kDigits[digest[index] & 0xF];
  }
  return hex;
}

}  // namespace mxcli
