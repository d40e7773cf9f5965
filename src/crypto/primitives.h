// The hashes and the signature check, from libgcrypt.
#pragma once

#include <string>
#include <string_view>

namespace orvella {

std::string sha256_hex(std::string_view bytes);
std::string blake2b_512(std::string_view bytes);

// A key has 32 bytes and a signature 64.
bool ed25519_verify(std::string_view key, std::string_view signature, std::string_view message);

}  // namespace orvella
