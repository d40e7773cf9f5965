#include "crypto/primitives.h"

#include <fmt/core.h>
#include <gcrypt.h>

#include <memory>
#include <mutex>

namespace orvella {
namespace {

using Expression = std::unique_ptr<gcry_sexp, decltype(&gcry_sexp_release)>;

void start_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);  // Nothing here is secret.
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

std::string digest(int algorithm, std::string_view bytes) {
  start_library();
  std::string sum(gcry_md_get_algo_dlen(algorithm), '\0');
  gcry_md_hash_buffer(algorithm, sum.data(), bytes.empty() ? "" : bytes.data(), bytes.size());
  return sum;
}

// Each %b of the pattern takes one of the two byte strings. Null when it cannot be built.
Expression expression(const char* pattern, std::string_view first, std::string_view second = {}) {
  gcry_sexp_t built = nullptr;
  gcry_sexp_build(&built, nullptr, pattern, static_cast<int>(first.size()), first.data(),
                  static_cast<int>(second.size()), second.data());
  return {built, gcry_sexp_release};
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  std::string hex;
  for (const unsigned char byte : digest(GCRY_MD_SHA256, bytes)) hex += fmt::format("{:02x}", byte);
  return hex;
}

std::string blake2b_512(std::string_view bytes) { return digest(GCRY_MD_BLAKE2B_512, bytes); }

bool ed25519_verify(std::string_view key, std::string_view signature, std::string_view message) {
  if (key.size() != 32 || signature.size() != 64) return false;
  start_library();
  const auto signer = expression("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))", key);
  const auto proof =
      expression("(sig-val (eddsa (r %b) (s %b)))", signature.substr(0, 32), signature.substr(32));
  const auto data = expression("(data (flags eddsa) (hash-algo sha512) (value %b))", message);
  return signer && proof && data && gcry_pk_verify(proof.get(), data.get(), signer.get()) == 0;
}

}  // namespace orvella
