#include "core/run_bootstrap.h"

#include <optional>
#include <string>
#include <vector>

#include "core/candidates.h"
#include "core/java_run.h"
#include "core/logging.h"
#include "core/temp_dir.h"
#include "core/work_dir_removal.h"
#include "download/download_java.h"

namespace velmora {
namespace {

// The log file lives in a directory of its own that outlives the run. When
// that directory cannot be made, the run logs to the console only.
std::optional<std::string> log_file_path(Os& os) {
  auto dir = make_temp_dir(os);
  if (!dir) return std::nullopt;
  return os.join(*dir, "velmora.log");
}

Result<std::string> extract(Os& os, const ArchiveSource& archives, std::string_view work_dir,
                            std::string_view file_name) {
  auto bytes = archives(file_name);
  if (!bytes) return bytes.error();
  return extract_archive(os, work_dir, *bytes, file_name);
}

// Every candidate is checked before anything is launched.
std::vector<std::string> working_javas(Os& os, const std::vector<Candidate>& candidates,
                                       std::string_view checker) {
  std::vector<std::string> working;
  for (const auto& candidate : candidates) {
    const bool passed = candidate.bare ? run_checker(os, candidate.path, checker)
                                       : check_java(os, candidate.path, checker);
    if (passed) working.push_back(candidate.path);
  }
  return working;
}

// A launch that cannot start is skipped without a word; the next one is tried.
bool launch_first_working(Os& os, const std::vector<std::string>& javas,
                          std::string_view installer) {
  for (const auto& java : javas) {
    if (run_installer(os, java, installer)) return true;
  }
  return false;
}

// The single fallback: the downloaded runtime is used without a check.
Status download_and_launch(Os& os, const JavaDownloader& download, std::string_view work_dir,
                           std::string_view installer) {
  LOG_INFO("None of the Javas worked, going to try downloading it");
  auto java = download(os, work_dir);
  if (!java) return java.error();
  return run_installer(os, *java, installer);
}

Status install_from(Os& os, const ArchiveSource& archives, const JavaDownloader& download,
                    std::string_view work_dir) {
  auto checker = extract(os, archives, work_dir, kCheckerArchive);
  if (!checker) return checker.error();
  auto installer = extract(os, archives, work_dir, kInstallerArchive);
  if (!installer) return installer.error();

  const auto candidates = collect_candidates(os);
  const auto javas = working_javas(os, candidates, *checker);
  if (launch_first_working(os, javas, *installer)) return Ok{};
  return download_and_launch(os, download, work_dir, *installer);
}

// Everything that needs the work directory; it is removed once the installer
// has ended, whatever the outcome. A removal that still fails after its
// retries is ignored.
Status run_in_work_dir(Os& os, const ArchiveSource& archives, const JavaDownloader& download) {
  auto work_dir = make_temp_dir(os);
  if (!work_dir) return work_dir.error();
  Status outcome = install_from(os, archives, download, *work_dir);
  (void)remove_work_dir(os, *work_dir);
  return outcome;
}

void report(Os& os, const Status& outcome) {
  if (outcome) {
    LOG_INFO("All done");
    return;
  }
  LOG_INFO("An error occured: " + outcome.error().message());
  os.show_warning_box(kFailureText, kFailureCaption);
}

}  // namespace

void run_bootstrap(Os& os, const ArchiveSource& archives, const JavaDownloader& download) {
  LoggingScope logging(os, log_file_path(os));
  const Status outcome = run_in_work_dir(os, archives, download);
  report(os, outcome);
}

void run_bootstrap(Os& os, const ArchiveSource& archives) {
  run_bootstrap(os, archives,
                [](Os& os, std::string_view work_dir) { return download_java(os, work_dir); });
}

}  // namespace velmora
