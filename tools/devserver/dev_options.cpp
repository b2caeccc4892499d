/*
 * Reads the development server's command line into DevOptions. Bare flags set a boolean each.
 * Number options are looked up in a table that pairs each name with a member pointer and a range,
 * text options point at a string member, and --start and --client-crc have parsers of their own. A
 * refusal is stored only if it is the first. Reading goes on after a bad value and stops only when
 * an option has no value left to take.
 */
#include "dev_options.h"

#include <climits>
#include <cstdint>

#include "core/string_utils.h"

namespace {

// The number options: where each goes and the values it takes.
struct NumberOption {
  const char* name;
  // A pointer to an int member, so one loop can write any number option into DevOptions.
  int DevOptions::*field;
  int lo, hi;
};
// Adding a number option here is enough for it to be parsed and checked against its range.
const NumberOption NUMBER_OPTIONS[] = {
    {"--port", &DevOptions::port, 0, DEV_PORT_MAX},
    {"--slots", &DevOptions::slots, 1, DEV_SLOTS_MAX},
    {"--timeout", &DevOptions::timeout_s, 0, INT_MAX},
    {"--login-timeout", &DevOptions::login_timeout_ms, 1, INT_MAX},
    {"--clock", &DevOptions::clock_minute, 0, DEV_CLOCK_MINUTES - 1},
    {"--crowd", &DevOptions::crowd, 0, DEV_CROWD_MAX},
};

// "X,Y", each a whole number on the character's 16-bit cell grid.
bool parse_cell(const std::string& text, int& x, int& y) {
  // "12,40" gives 12 and 40. "12" has no comma and is refused. "12,40,3" is refused because "40,3"
  // does not parse as a whole number.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  int cx = 0, cy = 0;
  if (!dev_parse_number(text.substr(0, comma), 0, DEV_CELL_MAX, cx) ||
      !dev_parse_number(text.substr(comma + 1), 0, DEV_CELL_MAX, cy))
    return false;
  // Both values are written only after both have parsed, so a half-valid cell leaves the old start
  // untouched.
  x = cx;
  y = cy;
  return true;
}

}  // namespace

std::string dev_parse_options(int argc, const char* const* argv, DevOptions& o) {
  std::string refused;
  // Only the first refusal is kept. Later ones are dropped, so the message names the first bad
  // option.
  auto refuse = [&](const std::string& why) {
    if (refused.empty()) refused = why;
  };
  // Index 0 is the program name.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool flag = true;
    if (a == "--still") o.still = true;
    else if (a == "--no-create") o.creation_disabled = true;
    else if (a == "--once") o.once = true;
    else if (a == "--market") o.market = true;
    else flag = false;
    if (flag) continue;

    const NumberOption* number = nullptr;
    for (const NumberOption& n : NUMBER_OPTIONS)
      if (a == n.name) number = &n;
    std::string* text = a == "--dir"           ? &o.data_dir
                        : a == "--scenario"    ? &o.scenario_file
                        : a == "--world"       ? &o.world_dir
                        : a == "--log"         ? &o.log_file
                        : a == "--verdict"     ? &o.forced_verdict
                                               : nullptr;
    // --start and --client-crc take a value but are in neither the table nor the text chain.
    if (!number && !text && a != "--start" && a != "--client-crc") {
      refuse(format_str("unknown option \"%s\"", a.c_str()));
      continue;
    }
    // There is no value to read, and every later argument is used up, so the loop stops.
    if (i + 1 >= argc) {
      refuse(format_str("%s needs a value", a.c_str()));
      break;
    }
    // The next argument is taken as the value even when it starts with "--".
    const std::string v = argv[++i];
    if (text) {
      *text = v;
    } else if (a == "--client-crc") {
      if (!dev_parse_number(v, 0, UINT32_MAX, o.client_crc, 16))
        refuse(format_str("--client-crc \"%s\" is not a hexadecimal number from 0 to ffffffff", v.c_str()));
    } else if (number) {
      if (!dev_parse_number(v, number->lo, number->hi, o.*(number->field)))
        refuse(format_str("%s \"%s\" is not a whole number from %d to %d", a.c_str(), v.c_str(),
                          number->lo, number->hi));
    } else if (!parse_cell(v, o.start_x, o.start_y)) {
      refuse(format_str("--start \"%s\" is not a cell X,Y of whole numbers from 0 to %d", v.c_str(),
                        DEV_CELL_MAX));
    }
  }
  return refused;
}
