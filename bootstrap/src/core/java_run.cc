/*
 * Runs the Java side of the bootstrap: writes an embedded archive to a uniquely named file in the
 * work directory, then starts a Java executable on it with "-jar" and interprets the result. A
 * checker run passes only on exit code 0 and logs why it failed otherwise; an installer run
 * succeeds once it was started and waited for, whatever its exit code.
 */
#include "core/java_run.h"

#include <cstdio>

#include "base/log.h"
#include "base/random_name.h"

namespace velmora {

Result<std::string> extract_archive(Os& os, std::string_view work_dir, std::string_view bytes,
                                    std::string_view file_name) {
  // Randomness comes from the Os, so the FakeOs in tests fixes the seven characters.
  const RandomSource random = [&os] { return os.random_u32(); };
  std::string path = os.join(work_dir, random_name(7, random) + std::string(file_name));
  if (auto written = os.write_file(path, bytes); !written) return written.error();
  return path;
}

std::string exit_status_text(std::uint32_t code) {
  // The high bit marks exception-style codes, shown in hex: 0xC0000005 gives "exit code:
  // 0xc0000005", while 1 gives "exit code: 1". Sixteen bytes hold "0x", eight digits and the
  // terminator.
  if (code & 0x80000000u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(code));
    return std::string("exit code: ") + hex;
  }
  return "exit code: " + std::to_string(code);
}

bool run_checker(Os& os, std::string_view java, std::string_view checker_path) {
  const std::string who = "Java at " + std::string(java);
  auto status = os.run_and_wait(java, {"-jar", os.path_for_java_command_line(checker_path)});
  if (!status) {
    LOG_INFO(who + " had error " + status.error().message() + " when checking, skipping it");
    return false;
  }
  LOG_INFO(who + " had status code " + exit_status_text(*status) + " when checking");
  return *status == 0;
}

bool check_java(Os& os, std::string_view java, std::string_view checker_path) {
  auto info = os.file_info(java);
  // A missing path or a directory is skipped without spawning anything.
  if (!info || info->is_directory) {
    LOG_INFO("Java at " + std::string(java) + " does not exist, skipping it");
    return false;
  }
  return run_checker(os, java, checker_path);
}

Status run_installer(Os& os, std::string_view java, std::string_view installer_path) {
  LOG_INFO("Going to try run with java at " + std::string(java));
  auto status = os.run_and_wait(java, {"-jar", os.path_for_java_command_line(installer_path)});
  if (!status) return status.error();
  return Ok{};  // the installer's own exit status is its business
}

}  // namespace velmora
