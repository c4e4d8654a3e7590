#pragma once

#include <functional>
#include <string_view>

#include "base/error.h"
#include "os/os.h"

namespace velmora {

// The bytes of an archive the executable carries, by file name
// ("checker.jar", "installer.jar").
using ArchiveSource = std::function<Result<std::string_view>(std::string_view file_name)>;

// Fetches a Java runtime into the work directory and returns its executable.
using JavaDownloader = std::function<Result<std::string>(Os& os, std::string_view work_dir)>;

inline constexpr std::string_view kCheckerArchive = "checker.jar";
inline constexpr std::string_view kInstallerArchive = "installer.jar";
inline constexpr std::string_view kFailureText = "The Velmora Installer was not able to run.";
inline constexpr std::string_view kFailureCaption = "Velmora Installer";

// The whole run, from logging set-up to the final report: finds or fetches a
// Java runtime, starts the installer archive with it and waits for it.
// Failures end in one log line and one warning box; the caller exits with 0.
// `download` is the fallback when no runtime on the machine works.
void run_bootstrap(Os& os, const ArchiveSource& archives, const JavaDownloader& download);
// The same with the real runtime download.
void run_bootstrap(Os& os, const ArchiveSource& archives);

}  // namespace velmora
