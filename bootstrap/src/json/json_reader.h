#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace velmora::json {

// What the next value starts with, seen without consuming it.
enum class Kind { object, array, string, number, boolean, null, end_of_input, invalid };

// A small pull reader over a whole JSON text held in memory.
//
// Every read returns false on failure and keeps the first failure. Failures
// come in two sorts: syntax faults are tied to the place they were found at
// once, while faults of meaning (a missing or duplicate member, a wrong type
// found inside buffered content) are raised without a place; the enclosing
// object or array read then finishes its closing bracket as far as it can and
// pins the failure there. This is why a missing member is reported at the
// closing brace of its object. Positions are worked out from the byte offset
// only when a failure is reported: line from 1, column counting the bytes
// already read on that line.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // A place to come back to (for internally tagged objects, whose tag may
  // stand after the members it decides about).
  struct Mark {
    std::size_t index;
    bool colon_pending;
  };
  Mark mark() const { return {index_, colon_pending_}; }
  void rewind(Mark m) {
    index_ = m.index;
    colon_pending_ = m.colon_pending;
  }

  // Skips white space and tells what comes next.
  Kind peek();

  // Objects: begin_object() consumes "{"; next_member() reads the next key and
  // its ":" and returns true, or returns false at "}" (not consumed) or on
  // failure; end_object() consumes "}".
  bool begin_object();
  bool next_member(std::string& key);
  bool end_object();

  // Arrays, the same way.
  bool begin_array();
  bool next_element();
  bool end_array();

  // Scalars. On a value of another kind these fail with "invalid type: ...,
  // expected <expected>".
  bool read_string(std::string& out, std::string_view expected = "a string");
  bool read_bool(bool& out, std::string_view expected = "a boolean");
  // Leniently: a non-negative integer gives its value, any other value is
  // passed over and gives none.
  bool read_size(std::optional<std::uint64_t>& out);

  // Reads past one value of any kind, checking its syntax only: how large a
  // number is, whether a string is valid Unicode, does not matter for a
  // member nobody reads.
  bool skip_value();
  // Reads past one value checking everything a read of it would: numbers in
  // range, strings valid Unicode (for content kept to be read later).
  bool check_value();

  // Fails with "invalid type: <what comes next>, expected <expected>". A
  // scalar found is consumed first, so the failure lies just behind it.
  bool invalid_type(std::string_view expected);

  // A fault of meaning, placed by the enclosing object or array read.
  bool fail(std::string message);

  // After the top-level value: only white space may follow.
  bool finish();

  // Inside buffered content every fault is a fault of meaning: it gets its
  // place from the container that holds the content, not from where the
  // reader happens to stand.
  void set_buffered(bool on) { buffered_ = on; }

  // Finishes a failed object or array read: skips white space and consumes
  // the closing bracket if it comes next, then places a fault that has no
  // place yet. Returns false, for use as `return reader.close_failed('}')`.
  bool close_failed(char closing);
  // Places a fault that has no place yet at the current position.
  void place_failure();

  bool failed() const { return failed_; }
  // The failure as "<message> at line L column C" (or without a position if
  // it never got one, which only buffered reads can leave).
  Error error() const;
  const std::string& failure_message() const { return message_; }

 private:
  bool fail_at(std::string message, std::size_t index);
  bool fail_here(std::string message) { return fail_at(std::move(message), index_); }
  bool fail_peek(std::string message) {
    return fail_at(std::move(message), index_ < text_.size() ? index_ + 1 : index_);
  }
  void skip_white_space();
  // Moves to the next member or element: false at the closing bracket (not
  // consumed) or on failure.
  bool next_item(char open, char close, std::string_view end_of_input,
                 std::string_view no_separator, std::string_view skipped_trailing_comma);
  bool end_container(char close, std::string_view end_of_input);
  bool parse_string(std::string& out);
  bool parse_hex4(unsigned& out);
  bool parse_literal(std::string_view rest);
  // Parses a number and describes it the way type errors show it.
  bool parse_number(std::string& description);
  bool skip_nested();
  // Describes the next value for a type error, consuming it when it is a scalar.
  bool describe_next(std::string& description);

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_ = 128;
  bool buffered_ = false;
  // Inside skip_value.
  bool ignoring_ = false;
  // A member name was read; its ":" comes with the value.
  bool colon_pending_ = false;

  bool failed_ = false;
  bool placed_ = false;
  std::size_t fault_index_ = 0;
  std::string message_;
};

// "string \"...\"" as type errors show a string found.
std::string describe_string(std::string_view value);

}  // namespace velmora::json
