/*
 * Implements a pull reader over JSON text: peek classifies the next value by its first byte, the
 * begin/next/end calls walk objects and arrays while counting nesting depth, and parse_string,
 * parse_number and parse_literal consume scalars. Every read returns false on failure, and the
 * first failure is kept in failed_, message_ and fault_index_. fail_here pins a fault at the
 * current index, fail_peek one byte past it, and error turns the byte offset into a line and
 * column. skip_value sets ignoring_ so that strings and numbers are checked for syntax only.
 */
#include "json/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/utf8.h"

namespace velmora::json {
namespace {

// Only the four JSON white-space bytes are skipped.
bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The shortest digits that read back as the same double, laid out the way
// type errors show floats: plain notation with at least one fractional
// digit ("1.0", "1000000000000000.0", "0.0001") for decimal exponents from
// -5 to 15, else "1e16", "1.5e-7" (no "+", no leading zeros).
std::string describe_float(double value) {
  // Zero is answered directly, keeping the sign of negative zero so "-0" shows as "-0.0".
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  // Scientific format without a precision gives the shortest digits that round-trip, e.g.
  // "1.5e-07" for 1.5e-7.
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  // If the conversion fails, the text is empty, has no 'e', and comes back as the bare sign at the
  // next check.
  std::string text(buffer, ec == std::errc() ? end : buffer);
  std::string sign;
  if (!text.empty() && text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  auto e = text.find('e');
  if (e == std::string::npos) return sign + text;
  std::string digits = text.substr(0, e);
  // Mantissa digits without the point: "1.25" becomes "125".
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int length = static_cast<int>(digits.size());
  // atoi reads the exponent after 'e', sign included: "1.5e-07" gives -7, so kk is -6; "1e+16"
  // gives kk 17.
  const int kk = std::atoi(text.c_str() + e + 1) + 1;  // 10^(kk-1) <= value < 10^kk
  // Whole numbers are padded with zeros: 1e15 has digits "1" and kk 16, giving "1" plus 15 zeros
  // and ".0"; "1.25e+02" gives "125.0".
  if (length <= kk && kk <= 16) return sign + digits + std::string(kk - length, '0') + ".0";
  // The point goes inside the digits: "1.25e+01" with kk 2 gives "12.5".
  if (0 < kk && kk <= 16) return sign + digits.substr(0, kk) + "." + digits.substr(kk);
  // Small values get leading zeros: "1e-04" has kk -3, giving "0." + "000" + "1" = "0.0001".
  if (-5 < kk && kk <= 0) return sign + "0." + std::string(-kk, '0') + digits;
  // Beyond those ranges the exponent form is used: "1e+16" gives "1e16", and "1.5e-07" gives
  // "1.5e-7".
  std::string mantissa = length == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + "e" + std::to_string(kk - 1);
}

}  // namespace

// Steps through the value one code point at a time with utf8_step and lets append_escaped write
// each, naming '"' as the quote to escape.
std::string describe_string(std::string_view value) {
  std::string out = "string \"";
  for (std::size_t i = 0; i < value.size();) {
    const Utf8Step step = utf8_step(value, i);
    append_escaped(out, step.code_point, U'"');
    i += step.length;
  }
  out += '"';
  return out;
}

void Reader::skip_white_space() {
  while (index_ < text_.size() && is_white_space(text_[index_])) ++index_;
}

// Only the first failure is kept; later calls change nothing. In buffered mode the position stays
// unset so the enclosing container can place it.
bool Reader::fail_at(std::string message, std::size_t index) {
  if (failed_) return false;
  failed_ = true;
  message_ = std::move(message);
  if (!buffered_) {
    placed_ = true;
    fault_index_ = index;
  }
  return false;
}

// Never placed here, even outside buffered mode; place_failure or close_failed gives it a position
// later.
bool Reader::fail(std::string message) {
  if (failed_) return false;
  failed_ = true;
  placed_ = false;
  message_ = std::move(message);
  return false;
}

void Reader::place_failure() {
  if (failed_ && !placed_ && !buffered_) {
    placed_ = true;
    fault_index_ = index_;
  }
}

// Consuming the closing bracket first puts an unplaced fault just behind it, which is where a
// missing member gets reported.
bool Reader::close_failed(char closing) {
  if (failed_ && !placed_ && !buffered_) {
    skip_white_space();
    if (index_ < text_.size() && text_[index_] == closing) ++index_;
    place_failure();
  }
  return false;
}

Error Reader::error() const {
  if (!placed_) return Error(message_);
  std::size_t start_of_line = 0;
  std::size_t line = 1;
  for (std::size_t i = 0; i < fault_index_ && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      start_of_line = i + 1;
    }
  }
  return Error(message_ + " at line " + std::to_string(line) + " column " +
               std::to_string(fault_index_ - start_of_line));
}

// A colon left pending by next_member is consumed here, so a missing ":" is found only when the
// value is read. After a failure, every peek answers invalid.
Kind Reader::peek() {
  if (failed_) return Kind::invalid;
  skip_white_space();
  if (colon_pending_) {
    if (index_ >= text_.size()) {
      fail_peek("EOF while parsing an object");
      return Kind::invalid;
    }
    if (text_[index_] != ':') {
      fail_peek("expected `:`");
      return Kind::invalid;
    }
    colon_pending_ = false;
    ++index_;
    skip_white_space();
  }
  // End of input is a kind here, not a failure; callers decide whether it is one.
  if (index_ >= text_.size()) return Kind::end_of_input;
  switch (text_[index_]) {
    case '{': return Kind::object;
    case '[': return Kind::array;
    case '"': return Kind::string;
    case 't':
    case 'f': return Kind::boolean;
    case 'n': return Kind::null;
    // Only the first byte is looked at; parse_number checks the rest.
    default: return text_[index_] == '-' || is_digit(text_[index_]) ? Kind::number : Kind::invalid;
  }
}

// Depth starts at 128 and drops with each open bracket, so the 128th nested open fails.
bool Reader::begin_object() {
  if (peek() != Kind::object) return invalid_type("a map");
  if (--remaining_depth_ == 0) return fail_peek("recursion limit exceeded");
  ++index_;
  return true;
}

// Returns false without consuming the closing bracket, which end_container then takes.
bool Reader::next_item(char open, char close, std::string_view end_of_input,
                       std::string_view no_separator, std::string_view skipped_trailing_comma) {
  if (failed_) return false;
  // The last significant character tells whether this is the first item
  // (no value ends in an opening bracket).
  std::size_t back = index_;
  while (back > 0 && is_white_space(text_[back - 1])) --back;
  // After "{" the next item is the first and needs no comma; after a value such as "\"x\"" a comma
  // is required.
  bool first = back > 0 && text_[back - 1] == open;
  skip_white_space();
  if (index_ >= text_.size()) return fail_peek(std::string(end_of_input));
  if (text_[index_] == close) return false;
  if (!first) {
    // Two items with no comma between them.
    if (text_[index_] != ',') return fail_peek(std::string(no_separator));
    ++index_;
    skip_white_space();
    // A comma at the very end of the text.
    if (index_ >= text_.size()) return fail_peek("EOF while parsing a value");
    // Skipping, a comma is simply followed by something that is no item.
    if (text_[index_] == close)
      return fail_peek(std::string(ignoring_ ? skipped_trailing_comma : "trailing comma"));
  }
  return true;
}

// Consumes the closing bracket and gives back the depth taken by the matching begin call.
bool Reader::end_container(char close, std::string_view end_of_input) {
  if (failed_) return false;
  skip_white_space();
  if (index_ >= text_.size()) return fail_peek(std::string(end_of_input));
  if (text_[index_] == close) {
    ++index_;
    ++remaining_depth_;
    return true;
  }
  // Anything but the closing bracket here means the caller stopped before the items did.
  return fail_peek(text_[index_] == ',' ? "trailing comma" : "trailing characters");
}

bool Reader::next_member(std::string& key) {
  if (!next_item('{', '}', "EOF while parsing an object", "expected `,` or `}`",
                 "key must be a string"))
    return false;
  // Keys must be strings; a bare word fails one byte past its first character.
  if (text_[index_] != '"') return fail_peek("key must be a string");
  if (!parse_string(key)) return false;
  // The ":" is read with the value, so that a duplicate member is reported
  // right behind its name.
  colon_pending_ = true;
  return true;
}

bool Reader::end_object() { return end_container('}', "EOF while parsing an object"); }

bool Reader::begin_array() {
  if (peek() != Kind::array) return invalid_type("a sequence");
  if (--remaining_depth_ == 0) return fail_peek("recursion limit exceeded");
  ++index_;
  return true;
}

bool Reader::next_element() {
  return next_item('[', ']', "EOF while parsing a list", "expected `,` or `]`", "expected value");
}

bool Reader::end_array() { return end_container(']', "EOF while parsing a list"); }

// A failure inside peek, such as a missing colon, must not be overwritten by a type error.
bool Reader::read_string(std::string& out, std::string_view expected) {
  Kind kind = peek();
  if (failed_) return false;
  if (kind != Kind::string) return invalid_type(expected);
  return parse_string(out);
}

bool Reader::read_bool(bool& out, std::string_view expected) {
  Kind kind = peek();
  if (failed_) return false;
  if (kind == Kind::boolean) {
    // The first letter decides the value, and parse_literal checks the rest, so "tru" fails with
    // "expected ident".
    out = text_[index_] == 't';
    ++index_;
    return parse_literal(out ? "rue" : "alse");
  }
  return invalid_type(expected);
}

// describe_next consumes a scalar, so the fault lands just behind it: for {"a":1} the message
// points at column 6, after the "1". Buffered reads leave the fault unplaced.
bool Reader::invalid_type(std::string_view expected) {
  std::string found;
  // A fault met while describing the value, such as a malformed number, wins over the type error.
  if (!describe_next(found)) return false;
  std::string message = "invalid type: " + found + ", expected " + std::string(expected);
  return buffered_ ? fail(std::move(message)) : fail_here(std::move(message));
}

bool Reader::describe_next(std::string& description) {
  switch (peek()) {
    case Kind::object: description = "map"; return true;
    case Kind::array: description = "sequence"; return true;
    case Kind::string: {
      std::string value;
      if (!parse_string(value)) return false;
      description = describe_string(value);
      return true;
    }
    case Kind::number: return parse_number(description);
    case Kind::boolean: {
      bool value = text_[index_] == 't';
      ++index_;
      if (!parse_literal(value ? "rue" : "alse")) return false;
      description = value ? "boolean `true`" : "boolean `false`";
      return true;
    }
    case Kind::null:
      ++index_;
      if (!parse_literal("ull")) return false;
      description = "null";
      return true;
    case Kind::end_of_input: return fail_peek("EOF while parsing a value");
    // Invalid comes either from a peek that already failed, which keeps its own message, or from a
    // byte no value starts with.
    case Kind::invalid: return failed_ ? false : fail_peek("expected value");
  }
  return false;
}

// The kind is taken before skipping so the literal can be recovered afterwards. from_chars into an
// unsigned value rejects a minus sign and stops at a fraction or exponent, and it reports
// overflow, so "-1", "1.5", "1e3" and too-large numbers all give none.
bool Reader::read_size(std::optional<std::uint64_t>& out) {
  out.reset();
  bool number = peek() == Kind::number;
  std::size_t start = index_;
  if (!skip_value()) return false;
  if (!number) return true;
  std::string_view literal = text_.substr(start, index_ - start);
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (ec == std::errc() && end == literal.data() + literal.size()) out = value;
  return true;
}

// Only the call that set ignoring_ clears it, so a skip entered while already ignoring leaves the
// flag set.
bool Reader::skip_value() {
  bool outer = !ignoring_;
  ignoring_ = true;
  bool ok = check_value();
  if (outer) ignoring_ = false;
  return ok;
}

// Unlike skip_value, this leaves ignoring_ as it is. Booleans and null reuse describe_next for its
// literal check.
bool Reader::check_value() {
  switch (peek()) {
    case Kind::object: return skip_nested();
    case Kind::array: return skip_nested();
    case Kind::string: {
      std::string ignored;
      return parse_string(ignored);
    }
    case Kind::number: {
      std::string ignored;
      return parse_number(ignored);
    }
    case Kind::boolean:
    case Kind::null: {
      std::string ignored;
      return describe_next(ignored);
    }
    case Kind::end_of_input: return fail_peek("EOF while parsing a value");
    case Kind::invalid: return failed_ ? false : fail_peek("expected value");
  }
  return false;
}

// next_member and next_element return false both at the closing bracket and on failure, hence the
// failed_ check before closing.
bool Reader::skip_nested() {
  if (peek() == Kind::object) {
    if (!begin_object()) return false;
    std::string key;
    while (next_member(key)) {
      if (!check_value()) return false;
    }
    return !failed_ && end_object();
  }
  if (!begin_array()) return false;
  while (next_element()) {
    if (!check_value()) return false;
  }
  return !failed_ && end_array();
}

bool Reader::finish() {
  if (failed_) return false;
  skip_white_space();
  if (index_ < text_.size()) return fail_peek("trailing characters");
  return true;
}

// The caller has consumed the first letter already, hence rest such as "rue". A mismatch is placed
// after the bad byte: in {"a":tru} the '}' at index 8 is read, giving column 9.
bool Reader::parse_literal(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) return fail_here("EOF while parsing a value");
    char c = text_[index_++];
    if (c != expected) return fail_here("expected ident");
  }
  return true;
}

bool Reader::parse_hex4(unsigned& out) {
  // With fewer than four bytes left, the reader jumps to the end, so the EOF is reported at the
  // end of the text.
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    return fail_here("EOF while parsing a string");
  }
  out = 0;
  for (int i = 0; i < 4; ++i) {
    char c = text_[index_++];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return fail_here("invalid escape");
    // Accumulates big-endian: "00e9" gives 0xE9.
    out = out * 16 + digit;
  }
  return true;
}

// Plain bytes are copied in runs between escapes. UTF-8 validity is checked once, on the whole
// result at the closing quote, so {"a":"\xff"} fails at column 8, just past the quote.
bool Reader::parse_string(std::string& out) {
  out.clear();
  ++index_;  // the opening quote
  std::size_t run_start = index_;
  for (;;) {
    if (index_ >= text_.size()) return fail_here("EOF while parsing a string");
    char c = text_[index_];
    if (c == '"') {
      out.append(text_.substr(run_start, index_ - run_start));
      ++index_;
      if (!ignoring_ && !is_valid_utf8(out)) return fail_here("invalid unicode code point");
      return true;
    }
    // Raw bytes below 0x20 are not allowed inside a string.
    if (static_cast<unsigned char>(c) < 0x20) {
      // Reading points behind the character, skipping at it.
      if (!ignoring_) ++index_;
      return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    }
    if (c != '\\') {
      ++index_;
      continue;
    }
    // Flushes the plain run before decoding the escape.
    out.append(text_.substr(run_start, index_ - run_start));
    ++index_;
    if (index_ >= text_.size()) return fail_here("EOF while parsing a string");
    char e = text_[index_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned unit;
        if (!parse_hex4(unit)) return false;
        std::uint32_t cp = unit;
        // An ignored string may hold unpaired surrogates: only its syntax counts.
        if (ignoring_) break;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
          return fail_here("lone leading surrogate in hex escape");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          // A trailing surrogate must follow: a backslash, "u" and four digits.
          for (char expected : {'\\', 'u'}) {
            if (index_ >= text_.size()) return fail_here("EOF while parsing a string");
            if (text_[index_++] != expected) return fail_here("unexpected end of hex escape");
          }
          unsigned low;
          if (!parse_hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF)
            return fail_here("lone leading surrogate in hex escape");
          // Combines the pair: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default: return fail_here("invalid escape");
    }
    run_start = index_;
  }
}

// Checks the syntax first and then classifies: an integer when it fits 64 bits, otherwise a float.
bool Reader::parse_number(std::string& description) {
  std::size_t start = index_;
  bool negative = text_[index_] == '-';
  if (negative) ++index_;
  if (index_ >= text_.size()) return fail_here("EOF while parsing a value");
  char first = text_[index_++];
  if (first == '0') {
    // A leading zero may not be followed by a digit: in {"a":01} the '0' sits at index 5, and
    // fail_peek points one past the '1', giving column 7.
    if (index_ < text_.size() && is_digit(text_[index_])) return fail_peek("invalid number");
  } else if (is_digit(first)) {
    while (index_ < text_.size() && is_digit(text_[index_])) ++index_;
  } else {
    return fail_here("invalid number");
  }
  bool integral = true;
  if (index_ < text_.size() && text_[index_] == '.') {
    integral = false;
    ++index_;
    // A point must be followed by at least one digit.
    if (index_ >= text_.size()) return fail_peek("EOF while parsing a value");
    if (!is_digit(text_[index_])) return fail_peek("invalid number");
    while (index_ < text_.size() && is_digit(text_[index_])) ++index_;
  }
  if (index_ < text_.size() && (text_[index_] == 'e' || text_[index_] == 'E')) {
    integral = false;
    ++index_;
    if (index_ < text_.size() && (text_[index_] == '+' || text_[index_] == '-')) ++index_;
    if (index_ >= text_.size()) return fail_here("EOF while parsing a value");
    if (!is_digit(text_[index_++])) return fail_here("invalid number");
    while (index_ < text_.size() && is_digit(text_[index_])) ++index_;
  }
  // An ignored number is checked for its syntax only, so its size does not matter.
  if (ignoring_) return true;
  std::string_view literal = text_.substr(start, index_ - start);
  // Negative literals are tried as int64 and others as uint64; a literal out of either range falls
  // through to double.
  if (integral) {
    if (negative) {
      std::int64_t value;
      auto [p, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
      // "-0" counts as a float, as it would be lost as an integer.
      if (ec == std::errc() && p == literal.data() + literal.size() && value != 0) {
        description = "integer `" + std::to_string(value) + "`";
        return true;
      }
    } else {
      std::uint64_t value;
      auto [p, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
      if (ec == std::errc() && p == literal.data() + literal.size()) {
        description = "integer `" + std::to_string(value) + "`";
        return true;
      }
    }
  }
  // strtod needs a terminated copy, since the view is not terminated. A literal such as 1e400
  // becomes infinity and is rejected.
  double value = std::strtod(std::string(literal).c_str(), nullptr);
  if (std::isinf(value)) return fail_here("number out of range");
  description = "floating point `" + describe_float(value) + "`";
  return true;
}

}  // namespace velmora::json
