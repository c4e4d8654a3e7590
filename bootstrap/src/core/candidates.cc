/*
 * Builds the ordered list of Java executables to try: for each launcher directory found (the
 * registry's or ~/.minecraft, then the packaged launcher's under LOCALAPPDATA on Windows) one path
 * per runtime platform name, then JAVA_HOME's, then the bare executable name. Paths are only
 * composed here, not checked on disk; each lookup failure is logged and that source skipped, so
 * the list always ends with the bare name.
 */
#include "core/candidates.h"

#include "base/log.h"

namespace velmora {
namespace {

constexpr std::string_view kLauncherKey = "SOFTWARE\\Mojang\\InstalledProducts\\Minecraft Launcher";
constexpr std::string_view kLauncherDirName = "Minecraft Launcher";
constexpr std::string_view kStorePackageDir = "Microsoft.4297127D64EC6_8wekyb3d8bbwe";

std::optional<std::string> registry_launcher_dir(Os& os) {
  // The two failures log different messages; either gives no directory rather than an error.
  const RegistryString read = os.read_user_registry_string(kLauncherKey, "InstallLocation");
  switch (read.failure) {
    case RegistryString::Failure::open_key:
      LOG_WARN("Couldn't get registry key for Minecraft launcher: " + read.error_text);
      return std::nullopt;
    case RegistryString::Failure::read_value:
      LOG_WARN("Couldn't get InstallLocation in registry for Minecraft launcher: " +
               read.error_text);
      return std::nullopt;
    case RegistryString::Failure::none: break;
  }
  std::string dir = read.value;
  // A value that already ends in kLauncherDirName is kept as is and any other gets it appended, so
  // both forms give the same directory.
  if (os.last_component(dir) != kLauncherDirName) dir = os.join(dir, kLauncherDirName);
  return dir;
}

// The nearest POSIX equivalent of the launcher's directory.
std::optional<std::string> home_launcher_dir(Os& os) {
  const EnvVar home = os.env_var("HOME");
  if (!home.is_set()) {
    LOG_WARN("Couldn't find HOME: " + home.problem());
    return std::nullopt;
  }
  return os.join(home.text, ".minecraft");
}

}  // namespace

std::optional<std::string> launcher_install_dir(Os& os) {
  auto dir = os.kind() == OsKind::windows ? registry_launcher_dir(os) : home_launcher_dir(os);
  if (dir) LOG_INFO("Found Minecraft launcher at " + *dir);
  return dir;
}

std::optional<std::string> store_launcher_dir(Os& os) {
  // Off Windows there is no such directory and nothing is logged.
  if (os.kind() != OsKind::windows) return std::nullopt;
  const EnvVar local = os.env_var("LOCALAPPDATA");
  if (!local.is_set()) {
    LOG_ERROR("Couldn't find LOCALAPPDATA: " + local.problem());
    return std::nullopt;
  }
  return os.join(local.text, {"Packages", kStorePackageDir, "LocalCache", "Local"});
}

std::vector<std::string> launcher_java_candidates(Os& os,
                                                  const std::optional<std::string>& install_dir,
                                                  const std::optional<std::string>& store_dir) {
  std::vector<std::string> candidates;
  // Install directory first, then store directory; absent ones are skipped, so the platform list
  // and its log line come once per present directory.
  for (const auto& dir : {install_dir, store_dir}) {
    if (!dir) continue;
    const auto platforms = runtime_platform_names(os.kind());
    LOG_INFO("Arch is " + std::string(processor_name()) +
             ", going to look for these arches of java: " + platform_names_text(platforms));
    for (const auto component : {kRuntimeComponent}) {
      for (const auto& platform : platforms) {
        // Composed as dir, runtime, component, platform, the component again, bin, then the
        // executable name.
        std::string path = os.join(*dir, {"runtime", component, platform, component, "bin",
                                          java_executable_name(os.kind())});
        LOG_INFO("Found a Minecraft Launcher java at " + path);
        candidates.push_back(std::move(path));
      }
    }
  }
  return candidates;
}

std::optional<std::string> java_home_candidate(Os& os) {
  const EnvVar home = os.env_var("JAVA_HOME");
  if (!home.is_set()) {
    LOG_WARN("Couldn't find JAVA_HOME");
    return std::nullopt;
  }
  std::string path = os.join(home.text, {"bin", java_executable_name(os.kind())});
  LOG_INFO("Found installed Java at " + path);
  return path;
}

std::vector<Candidate> collect_candidates(Os& os) {
  const auto install_dir = launcher_install_dir(os);
  const auto store_dir = store_launcher_dir(os);
  std::vector<Candidate> candidates;
  for (auto& path : launcher_java_candidates(os, install_dir, store_dir)) {
    candidates.push_back({std::move(path), false});
  }
  if (auto home = java_home_candidate(os)) candidates.push_back({std::move(*home), false});
  // Comes last and is marked bare, so it gets no existence test and is left to the
  // process-creation search.
  candidates.push_back({std::string(java_executable_name(os.kind())), true});
  return candidates;
}

}  // namespace velmora
