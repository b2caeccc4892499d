/*
 * Parses numbers strictly and reads a request's fields in order. The constructor checks the key
 * and splits the rest of the line at the separator. Each reader (number, word, rest, check) takes
 * the next field. The first failure is stored in refusal_, and after that next() returns null, so
 * later reads change nothing. done() refuses any field left over, and refuse() logs the stored
 * reason.
 */
#include "dev_request.h"

#include <charconv>

#include "core/string_utils.h"
#include "dev_session.h"

bool dev_parse_number(const std::string& text, long long lo, long long hi, long long& out, int base) {
  long long v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no blank, no plus and no "0x"; it must take every byte.
  const auto [end, ec] = std::from_chars(first, last, v, base);
  // "12x" stops before the x and is refused. "-5" is refused when lo is 0, and "+5" and " 5" are
  // refused by from_chars. On any refusal out is left as it was.
  if (text.empty() || ec != std::errc() || end != last || v < lo || v > hi) return false;
  out = v;
  return true;
}

DevRequest::DevRequest(const std::string& line, const char* key, char sep) : line_(line), sep_(sep) {
  const std::string k = key;
  // With key "m", both "m 1 2" and "m" match, but "mx 1" does not.
  matched_ = line.size() >= k.size() && line.compare(0, k.size(), k) == 0 &&
             (line.size() == k.size() || line[k.size()] == sep);
  if (!matched_ || line.size() == k.size()) return;
  // Two separators in a row leave an empty field, which no number is.
  size_t from = k.size() + 1;
  // "m 1  2" gives the fields "1", "" and "2". A trailing separator leaves an empty last field.
  for (size_t at; (at = line.find(sep, from)) != std::string::npos; from = at + 1)
    fields_.push_back(line.substr(from, at - from));
  fields_.push_back(line.substr(from));
}

// next_ counts the fields used so far. Messages number fields from 1, so the missing one is next_
// + 1.
const std::string* DevRequest::next(const char* what) {
  if (!refusal_.empty()) return nullptr;
  if (next_ >= fields_.size()) {
    fail(format_str("field %zu, %s, is missing", next_ + 1, what));
    return nullptr;
  }
  return &fields_[next_++];
}

void DevRequest::fail(const std::string& why) {
  if (refusal_.empty()) refusal_ = why;
}

// next_ has already moved past the field being reported, so here it is that field's 1-based
// number.
std::string DevRequest::out_of_range(const std::string& field, DevRange range, int base) const {
  const char* form = base == 16 ? "field %zu \"%s\" is not a hexadecimal number from %llx to %llx"
                                : "field %zu \"%s\" is not a whole number from %lld to %lld";
  return format_str(form, next_, field.c_str(), range.lo, range.hi);
}

DevRequest& DevRequest::word(std::string& out) {
  if (const std::string* f = next("a word")) {
    // By now next_ has moved past the empty field, so next_ is its 1-based number.
    if (f->empty()) fail(format_str("field %zu is empty", next_));
    else out = *f;
  }
  return *this;
}

DevRequest& DevRequest::check(bool ok, const char* why) {
  if (!ok) fail(why);
  return *this;
}

DevRequest& DevRequest::rest(std::string& out) {
  if (const std::string* f = next("the rest")) {
    out = *f;
    // The remaining fields are joined again with the separator, giving back the line's text from
    // this field to its end.
    for (; next_ < fields_.size(); ++next_) out += sep_ + fields_[next_];
  }
  return *this;
}

bool DevRequest::done() {
  if (refusal_.empty() && next_ < fields_.size())
    fail(format_str("field %zu \"%s\" is one too many", next_ + 1, fields_[next_].c_str()));
  return refusal_.empty();
}

bool DevRequest::refuse(int session) const {
  dev_log("refused[%d]: \"%s\": %s", session, line_.c_str(), refusal_.c_str());
  // Returns true so that the caller's dispatch counts the line as handled and stops trying other
  // keys.
  return true;
}
