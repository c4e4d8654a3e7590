#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "os/os.h"

namespace velmora {

// Writes `bytes` into `work_dir` as 7 random characters + `file_name` and
// returns the new file's path.
Result<std::string> extract_archive(Os& os, std::string_view work_dir, std::string_view bytes,
                                    std::string_view file_name);

// "exit code: N", or "exit code: 0x..." in lower-case hexadecimal when the
// code's highest bit is set (exception codes such as 0xc0000005).
std::string exit_status_text(std::uint32_t code);

// Runs `<java> -jar <checker>` and passes on exit code 0. Every problem is
// logged and fails the candidate.
bool run_checker(Os& os, std::string_view java, std::string_view checker_path);

// run_checker for a candidate that must exist as a file first.
bool check_java(Os& os, std::string_view java, std::string_view checker_path);

// Starts `<java> -jar <installer>` and waits for it to end. Succeeds whatever
// its exit status; fails only when it could not be started or waited for.
Status run_installer(Os& os, std::string_view java, std::string_view installer_path);

}  // namespace velmora
