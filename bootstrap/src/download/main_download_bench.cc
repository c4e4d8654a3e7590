// Benchmark driver: runs the runtime download against a given metadata
// service into a given directory and prints the seconds it took.
//   velmora_download_bench META_BASE WORK_DIR
#include <chrono>
#include <cstdio>

#include "download/download_java.h"
#include "os/system_os.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_download_bench META_BASE WORK_DIR\n");
    return 2;
  }
  std::unique_ptr<velmora::Os> os = velmora::make_system_os();
  velmora::RuntimeSource source = velmora::compiled_runtime_source(os->kind());
  source.meta_base = argv[1];
  auto start = std::chrono::steady_clock::now();
  velmora::Result<std::string> java = velmora::download_java(*os, argv[2], source);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!java) {
    std::fprintf(stderr, "download failed: %s\n", java.error().message().c_str());
    return 1;
  }
  std::printf("%.3f\n", took.count());
  return 0;
}
