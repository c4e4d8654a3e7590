#include <iconv.h>

#include <cerrno>
#include <utility>

#include "os/system_charset.h"

namespace velmora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// glibc's converter names. The decoders of the Encoding Standard read GBK as
// gb18030, Big5 with the HKSCS additions, Shift_JIS and EUC-KR as the Windows
// code pages 932 and 949, and ISO-8859-8-I like ISO-8859-8.
const char* iconv_name(std::string_view encoding) {
  static constexpr std::pair<std::string_view, const char*> kNames[] = {
      {"IBM866", "IBM866"},
      {"ISO-8859-2", "ISO-8859-2"},
      {"ISO-8859-3", "ISO-8859-3"},
      {"ISO-8859-4", "ISO-8859-4"},
      {"ISO-8859-5", "ISO-8859-5"},
      {"ISO-8859-6", "ISO-8859-6"},
      {"ISO-8859-7", "ISO-8859-7"},
      {"ISO-8859-8", "ISO-8859-8"},
      {"ISO-8859-8-I", "ISO-8859-8"},
      {"ISO-8859-10", "ISO-8859-10"},
      {"ISO-8859-13", "ISO-8859-13"},
      {"ISO-8859-14", "ISO-8859-14"},
      {"ISO-8859-15", "ISO-8859-15"},
      {"ISO-8859-16", "ISO-8859-16"},
      {"KOI8-R", "KOI8-R"},
      {"KOI8-U", "KOI8-U"},
      {"macintosh", "MACINTOSH"},
      {"windows-874", "CP874"},
      {"windows-1250", "CP1250"},
      {"windows-1251", "CP1251"},
      {"windows-1253", "CP1253"},
      {"windows-1254", "CP1254"},
      {"windows-1255", "CP1255"},
      {"windows-1256", "CP1256"},
      {"windows-1257", "CP1257"},
      {"windows-1258", "CP1258"},
      {"x-mac-cyrillic", "MAC-CYRILLIC"},
      {"GBK", "GB18030"},
      {"gb18030", "GB18030"},
      {"Big5", "BIG5-HKSCS"},
      {"EUC-JP", "EUC-JP"},
      {"ISO-2022-JP", "ISO-2022-JP"},
      {"Shift_JIS", "CP932"},
      {"EUC-KR", "CP949"},
  };
  for (const auto& [name, iconv] : kNames) {
    if (name == encoding) return iconv;
  }
  return nullptr;
}

// An open converter, closed when it goes out of scope.
class Converter {
 public:
  explicit Converter(const char* from) : cd_(iconv_open("UTF-8", from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> decode_with_system_charset(std::string_view bytes,
                                                      std::string_view encoding) {
  const char* from = iconv_name(encoding);
  if (!from) return std::nullopt;
  Converter converter(from);
  if (!converter.valid()) return std::nullopt;
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  for (;;) {
    char* next = buffer;
    std::size_t room = sizeof buffer;
    // With no input left, the call writes what a stateful encoding still owes.
    const std::size_t done = in_left > 0 ? iconv(converter.get(), &in, &in_left, &next, &room)
                                         : iconv(converter.get(), nullptr, nullptr, &next, &room);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (done != static_cast<std::size_t>(-1)) {
      if (in_left == 0 && next == buffer) break;
      continue;
    }
    if (errno == E2BIG) continue;
    out += kReplacement;
    if (errno != EILSEQ || in_left == 0) break;  // a sequence cut off at the end, or worse
    ++in;
    --in_left;
  }
  return out;
}

}  // namespace velmora
