#include "core/work_dir_removal.h"

#include <array>
#include <cstdint>

namespace velmora {

Status remove_work_dir(Os& os, std::string_view dir) {
  // Short pauses first: most holders let go within a fraction of a second.
  constexpr std::array<std::uint32_t, 8> kPausesMs = {50, 100, 200, 400, 800, 1000, 1200, 1200};
  Status removed = os.remove_dir_all(dir);
  for (const std::uint32_t pause : kPausesMs) {
    if (removed) return removed;
    os.sleep_ms(pause);
    removed = os.remove_dir_all(dir);
  }
  return removed;
}

}  // namespace velmora
