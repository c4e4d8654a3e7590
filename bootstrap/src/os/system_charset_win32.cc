#include <windows.h>

#include <array>
#include <climits>

#include "os/system_charset.h"
#include "os/text_win32.h"

namespace velmora {
namespace {

// The code pages of an encoding, best first (0: none). The decoders of the
// Encoding Standard read GBK as gb18030, Shift_JIS and EUC-KR as the Windows
// code pages 932 and 949, and ISO-8859-8-I like ISO-8859-8. Windows has no
// code page for ISO-8859-10, -14 and -16.
struct CodePages {
  std::string_view encoding;
  std::array<UINT, 2> pages;
};

std::array<UINT, 2> code_pages(std::string_view encoding) {
  static constexpr CodePages kPages[] = {
      {"IBM866", {866}},
      {"ISO-8859-2", {28592}},
      {"ISO-8859-3", {28593}},
      {"ISO-8859-4", {28594}},
      {"ISO-8859-5", {28595}},
      {"ISO-8859-6", {28596}},
      {"ISO-8859-7", {28597}},
      {"ISO-8859-8", {28598}},
      {"ISO-8859-8-I", {28598}},
      {"ISO-8859-13", {28603}},
      {"ISO-8859-15", {28605}},
      {"KOI8-R", {20866}},
      {"KOI8-U", {21866}},
      {"macintosh", {10000}},
      {"windows-874", {874}},
      {"windows-1250", {1250}},
      {"windows-1251", {1251}},
      {"windows-1253", {1253}},
      {"windows-1254", {1254}},
      {"windows-1255", {1255}},
      {"windows-1256", {1256}},
      {"windows-1257", {1257}},
      {"windows-1258", {1258}},
      {"x-mac-cyrillic", {10017, 10007}},
      // Where GB18030 is missing, its two-byte part is code page 936.
      {"GBK", {54936, 936}},
      {"gb18030", {54936, 936}},
      {"Big5", {950}},
      {"EUC-JP", {20932}},
      {"ISO-2022-JP", {50220}},
      {"Shift_JIS", {932}},
      {"EUC-KR", {949}},
  };
  for (const auto& entry : kPages) {
    if (entry.encoding == encoding) return entry.pages;
  }
  return {};
}

}  // namespace

std::optional<std::string> decode_with_system_charset(std::string_view bytes,
                                                      std::string_view encoding) {
  if (bytes.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  for (const UINT page : code_pages(encoding)) {
    if (page == 0 || !IsValidCodePage(page)) continue;
    if (bytes.empty()) return std::string();
    const int n = MultiByteToWideChar(page, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0) continue;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(page, 0, bytes.data(), size, wide.data(), n) != n) continue;
    return to_utf8_lossy(wide);
  }
  return std::nullopt;
}

}  // namespace velmora
