/*
 * Draws names until create_dir reports a newly created directory. An existing name is redrawn,
 * while any other failure ends the search at once with that attempt's path.
 */
#include "core/temp_dir.h"

#include "base/random_name.h"

namespace velmora {

Result<std::string> make_temp_dir(Os& os) {
  auto base = os.temp_dir();
  if (!base) return base.error();
  const RandomSource random = [&os] { return os.random_u32(); };
  constexpr int kAttempts = 65536;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = os.join(*base, ".tmp" + random_name(6, random));
    auto created = os.create_dir(path);
    if (!created) return created.error().at_path(path);
    // Any DirCreation other than created counts as a taken name, and the loop draws again.
    if (*created == DirCreation::created) return path;
  }
  return Error("too many temporary files exist").at_path(*base);
}

}  // namespace velmora
