#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>

#include "os/sha1.h"

namespace velmora {
namespace {

Error bcrypt_error(const char* step, NTSTATUS status) {
  char text[64];
  std::snprintf(text, sizeof text, "%s failed with status 0x%08lX", step, static_cast<unsigned long>(status));
  return Error(text);
}

struct AlgorithmHandle {
  BCRYPT_ALG_HANDLE handle = nullptr;
  ~AlgorithmHandle() {
    if (handle) BCryptCloseAlgorithmProvider(handle, 0);
  }
};

struct HashHandle {
  BCRYPT_HASH_HANDLE handle = nullptr;
  ~HashHandle() {
    if (handle) BCryptDestroyHash(handle);
  }
};

}  // namespace

Result<Sha1Digest> sha1_digest(std::string_view bytes) {
  AlgorithmHandle algorithm;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm.handle, BCRYPT_SHA1_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_error("BCryptOpenAlgorithmProvider", status);
  HashHandle hash;
  status = BCryptCreateHash(algorithm.handle, &hash.handle, nullptr, 0, nullptr, 0, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_error("BCryptCreateHash", status);
  // BCryptHashData takes a 32-bit length; feed large bodies in pieces.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    ULONG piece = static_cast<ULONG>(std::min<std::size_t>(left, 1u << 30));
    status = BCryptHashData(hash.handle, const_cast<PUCHAR>(data), piece, 0);
    if (!BCRYPT_SUCCESS(status)) return bcrypt_error("BCryptHashData", status);
    data += piece;
    left -= piece;
  }
  Sha1Digest digest{};
  status = BCryptFinishHash(hash.handle, digest.data(), static_cast<ULONG>(digest.size()), 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_error("BCryptFinishHash", status);
  return digest;
}

}  // namespace velmora
