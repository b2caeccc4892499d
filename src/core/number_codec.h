#pragma once
// The text form of messages: the separators inside a message, base-222
// integers, and the packed creature status word built on them.

#include <string>

// ASCII RS: between the records of a message (the entries of a field of
// view, the creatures of an update).
constexpr char CODEC_RECORD_SEP = 0x1E;
// ASCII US: between the units of a record (a talk line's partner and text,
// the lines of a book).
constexpr char CODEC_UNIT_SEP = 0x1F;

// The lowest int is written as the sign byte and the digits of 2^31.
std::string encode_number(int value);
// Any text decodes to a defined value: a digit term beyond the 32-bit range
// counts as INT_MIN and the sum keeps its low 32 bits.
int decode_number(const char* text);
int decode_number(const std::string& text);

std::string pack_fov_status(int light, int health, char alignment, bool large, int number);
void unpack_fov_status(const std::string& text, int& light, int& health, char& alignment,
                       bool& large, int& number);
