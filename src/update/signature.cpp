/*
 * Checks a package in two steps: one signature covers the BLAKE2b-512 hash of the package, and a
 * second covers the first together with the trusted comment. Key and signature both pass through
 * file_lines and read_record, which undo the outer and then the inner Base64.
 */
#include "update/signature.h"

#include <optional>

#include "base/text.h"
#include "crypto/base64.h"
#include "crypto/primitives.h"

namespace orvella {
namespace {

// The second line of either file: two letters for the algorithm, the key's id, and the payload.
struct Record {
  std::string key_id;
  std::string payload;
};

// Input that does not decode becomes an empty file, which has too few lines for read_record and so
// fails there.
std::vector<std::string> file_lines(std::string_view encoded) {
  const std::string file = base64_decode(trim(encoded)).value_or("");
  std::vector<std::string> lines;
  for (std::string_view line : split(file, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

std::optional<Record> read_record(const std::vector<std::string>& lines, std::string_view algorithm,
                                  std::size_t payload_size) {
  const auto bytes = lines.size() >= 2 ? base64_decode(lines[1]) : std::nullopt;
  // The size must fit exactly: 2 + 8 + 32 = 42 bytes for a key, 2 + 8 + 64 = 74 for a signature.
  // This also keeps the substr calls below in range.
  if (!bytes || bytes->size() != 10 + payload_size || !bytes->starts_with(algorithm))
    return std::nullopt;
  return Record{bytes->substr(2, 8), bytes->substr(10)};
}

}  // namespace

Result<> verify_package(std::string_view package, std::string_view signature,
                        std::string_view public_key) {
  constexpr std::string_view kCommentPrefix = "trusted comment: ";
  const auto key = read_record(file_lines(public_key), "Ed", 32);
  if (!key) return fail("this build has no valid update key, so it installs no updates");

  const auto lines = file_lines(signature);
  // Case matters: the key is marked "Ed", but a signature over the hash is marked "ED".
  const auto signed_hash = read_record(lines, "ED", 64);
  if (!signed_hash || lines.size() < 4 || !lines[2].starts_with(kCommentPrefix)) {
    return fail("the signature is malformed");
  }
  // Tested first so that a wrong key gets its own error instead of looking like a changed package.
  if (signed_hash->key_id != key->key_id) return fail("the signature was made with another key");
  if (!ed25519_verify(key->payload, signed_hash->payload, blake2b_512(package))) {
    return fail("the package does not match its signature");
  }
  if (!ed25519_verify(key->payload, base64_decode(lines[3]).value_or(""),
                      signed_hash->payload + lines[2].substr(kCommentPrefix.size()))) {
    return fail("the signature's trusted comment was changed");
  }
  return {};
}

}  // namespace orvella
