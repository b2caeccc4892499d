#pragma once
// The development server's command line. Every number is taken whole and in
// its range, or refused by name with its value as typed: a port cut to 32 or
// 16 bits, or text read up to its first letter, would serve on another port
// than the one asked for.

#include <string>

#include "dev_request.h"
#include "dev_session.h"

// The ranges of the number options.
constexpr int DEV_PORT_MAX = 65535;  // 0: any free port
constexpr int DEV_SLOTS_MAX = 1000;  // each slot is a descriptor and a session
constexpr int DEV_CROWD_MAX = 1000;
constexpr int DEV_CLOCK_MINUTES = 1440;
constexpr int DEV_CELL_MAX = 32767;  // a character's cell is 16 bits

// Reads the options after the program name into `o` (--help is the caller's).
// "" when every one was read; else the message naming the first refused
// option and its value as typed. The rest are still read, so that the
// caller can write the message to a --log named after the refused one.
std::string dev_parse_options(int argc, const char* const* argv, DevOptions& o);
