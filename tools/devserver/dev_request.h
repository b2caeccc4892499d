#pragma once
// How the development server reads the numbers it is given, on its command
// line or in a client's request: each is taken whole and in its range, or
// refused. A number cut to 32 bits, or text read up to its first letter,
// would be taken for another: a step to another cell, a talk to another
// figure, a port other than the one asked for.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// A whole number from `lo` to `hi`: digits (hexadecimal ones with `base` 16)
// with at most a leading minus, nothing before or after them. False, `out`
// untouched, otherwise.
bool dev_parse_number(const std::string& text, long long lo, long long hi, long long& out, int base = 10);
template <typename T>
bool dev_parse_number(const std::string& text, long long lo, long long hi, T& out, int base = 10) {
  long long v = 0;
  if (!dev_parse_number(text, lo, hi, v, base)) return false;
  out = static_cast<T>(v);
  return true;
}

// The values a request's field takes.
struct DevRange {
  long long lo, hi;
};
// What the client sends as an int: a cell (one off the level is the world's
// to refuse), a level, an id, a price.
constexpr DevRange DEV_FIELD_INT{INT_MIN, INT_MAX};
constexpr DevRange DEV_FIELD_FLAG{0, 1};
// A count of things: at least one.
constexpr DevRange DEV_FIELD_COUNT{1, LLONG_MAX};
// A sum of the pack, 32 bits.
constexpr DevRange DEV_FIELD_SUM{0, UINT32_MAX};
// The time since the last move, which the server does not use.
constexpr DevRange DEV_FIELD_ANY{LLONG_MIN, LLONG_MAX};

// One request of a client, "KEY FIELD FIELD ...", its fields split at each
// `sep` (a single blank for most) and read in turn. The first field that is
// missing, is no number in its range, or is left over at the end refuses the
// whole request.
class DevRequest {
 public:
  DevRequest(const std::string& line, const char* key, char sep = ' ');
  // Whether the line is a request of this key: the key alone or followed by
  // the separator. Another line is left to the other requests.
  bool matches() const { return matched_; }
  template <typename T>
  DevRequest& number(T& out, DevRange range, int base = 10) {
    const std::string* f = next("a number");
    if (f && !dev_parse_number(*f, range.lo, range.hi, out, base)) fail(out_of_range(*f, range, base));
    return *this;
  }
  // The next field as it is: an item's code, a word.
  DevRequest& word(std::string& out);
  // The rest of the line as it is, separators and all (a topic, a text).
  DevRequest& rest(std::string& out);
  // Refuses the request, saying why, unless what was read is `ok`.
  DevRequest& check(bool ok, const char* why);
  // Whether a field is still to be read: a request with fields it may leave out.
  bool more() const { return refusal_.empty() && next_ < fields_.size(); }
  // True when every field was read and none is left over.
  bool done();
  // Logs the refusal for the session; true, as the line was taken.
  bool refuse(int session) const;

 private:
  std::string line_;
  char sep_;
  std::vector<std::string> fields_;
  size_t next_ = 0;
  bool matched_ = false;
  std::string refusal_;
  const std::string* next(const char* what);
  void fail(const std::string& why);
  std::string out_of_range(const std::string& field, DevRange range, int base) const;
};
