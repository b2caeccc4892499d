/*
 * Item stores one game item as a signed code word, an extra word, optional text and a socketed
 * word, and these functions read and change the bit fields packed into them. In the code word the
 * base code sits in the lowest bits, the low half of the material at bit 12, the to-mod at bit 16
 * and the modifier at bit 20, with the bless, curse, banked and no-drop flags above them. The
 * extra word holds the material's high half, the prefix and the colour. There are two text forms:
 * a dot form of hex fields written by str and read by from_str, and a packed form split by ESC.
 * The free functions at the end forward to the members.
 */
#include "core/item.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "core/config_file.h"
#include "core/number_codec.h"
#include "core/string_utils.h"
#include "core/utils.h"

namespace {

// The modifier field begins at bit 20: seven bits for ordinary items, eight for a special stack,
// whose count also uses bit 27.
constexpr int64_t ITEM_MOD_7_MASK = 0x7FL << 20;
constexpr int64_t ITEM_MOD_8_MASK = 0xFFL << 20;

// The code word as made by 32-bit packing: sign-extended from bit 31.
int64_t sign_extend_32(uint32_t v) { return static_cast<int64_t>(static_cast<int32_t>(v)); }

}  // namespace

bool is_regular_code(int code) { return Item(static_cast<long>(code)).is_regular_item(); }

// Negative material and to-mod become 0, and each field is masked, so large values wrap. For
// example, make_code(0x64, 20, 3, 5) puts material 20 & 15 = 4 at bit 12 and gives 0x534064, while
// extra gets 20 >> 4 = 1.
Item make_code(int base, int material, int to_mod, int modifier) {
  if (material < 0) material = 0;
  if (to_mod < 0) to_mod = 0;
  uint32_t c = static_cast<uint32_t>(base) + ((static_cast<uint32_t>(material) & 15) << 12) +
               ((static_cast<uint32_t>(to_mod) & 15) << 16) +
               ((static_cast<uint32_t>(modifier) & 255) << 20);
  Item i(sign_extend_32(c));
  i.extra = static_cast<uint64_t>((material >> 4) & 15);
  return i;
}

// Turns the three stat-bonus kinds into the stat numbers that stat_name expects; every other kind
// gives 0.
int mp_stat_number(int kind) {
  switch (kind) {
    case MP_INT_BONUS: return 3;
    case MP_STR_BONUS: return 1;
    case MP_DEX_BONUS: return 2;
    default: return 0;
  }
}

// For example, 2 dice of 6 sides at speed 2.5 give a mean of 3.5 per die and 3.5 * 2 / 2.5 = 2.8.
// A NaN speed also fails the speed > 0 test.
float avg_damage_per_speed(int dice, int sides, float speed) {
  // A weapon line without a usable speed would give an infinite figure.
  if (sides < 1 || !(speed > 0.0f)) return 0.0f;
  // 1 + 2 + ... + sides, over sides: the mean of one die.
  float mean = static_cast<float>(sides + 1) / 2.0f;
  return mean * static_cast<float>(dice) / speed;
}

Item Item::operator=(long c) {
  *this = Item(c);
  return *this;
}

// from_str clears all four fields first, so any field missing from the string ends up zero or
// empty.
Item Item::operator=(const std::string& dot_form) {
  from_str(dot_form.c_str());
  return *this;
}

// The inner item's base goes into the field from bit 12 up, and its bits from 12 up go into 20
// bits of extra. get_inner_code adds extra shifted up by 12 to the field read back from bit 12,
// which reverses this layout.
Item Item::make_wrapped(long inner) {
  Item i(ITEM_BASE_WRAPPED + ((inner & ITEM_BASE_MASK) << 12) + (1L << 24) + ITEM_BIT_NO_DROP);
  i.extra = static_cast<uint64_t>((inner >> 12) & 0xfffff);
  return i;
}

Item Item::no_drop_377() {
  Item i = make_code(377, 0, 0, 0);
  i.set_no_drop();
  return i;
}

Item Item::no_drop_377_adamantium() {
  Item i = make_code(377, MAT_ADAMANTIUM, 0, 0);
  i.set_no_drop();
  return i;
}

// Materials 0, 1, 2 and 4 keep a count in the 8-bit modifier, so stack_295(2, 300) stores 300 &
// 255 = 44. Material 3 gets the bless bit with no count. Materials 5 and up get neither.
Item Item::stack_295(int material, int count) {
  switch (material) {
    case 0: case 1: case 2: case 4: {
      Item i = make_code(ITEM_BASE_STACK, material, 0, count & 255);
      i.set_bless_bit();
      return i;
    }
    case 3: {
      Item i = make_code(ITEM_BASE_STACK, 3, 0, 0);
      i.set_bless_bit();
      return i;
    }
    case 5:
      return make_code(ITEM_BASE_STACK, 5, 0, 0);
    default:
      return make_code(ITEM_BASE_STACK, material, 0, 0);
  }
}

Item Item::random_372(int level) {
  int r;
  if (level >= 0) {
    // The product is taken in 64 bits, so a very large level cannot overflow it. Level 100 gives
    // rand_int(14).
    r = rand_int(static_cast<int>(static_cast<int64_t>(level) * 14 / 100));
    if (level == 100 && rand_int(5) == 1) r += rand_int(3);
  } else {
    r = rand_int(12);
  }
  // The level-100 bonus can push r past 14, so it is capped here.
  if (r > 14) r = 14;
  return make_code(ITEM_BASE_LEVEL_TOKEN, 0, 0, r);
}

int Item::get_material() const {
  int m = get_own_material();
  // An artifact with no material of its own takes the default material of its base.
  if (m == 0 && is_artifact()) return artifact_default_material(get_base_code());
  return m;
}

int Item::get_modifier() const {
  if (is_special_stack()) return static_cast<int>((code >> 20) & 0xff);
  return static_cast<int>((code >> 20) & 0x7f);
}

long Item::get_inner_code() const {
  return static_cast<long>(extra << 12) + static_cast<long>((code >> 12) & ITEM_BASE_MASK);
}

bool Item::is_regular_item() const {
  int b = get_base_code();
  // Base 0 and bases 512 to 1023 are not regular.
  return (b >= 1 && b <= 511) || b >= 1024;
}

bool Item::is_artifact() const {
  int b = get_base_code();
  return b >= ITEM_ARTIFACT_FIRST && b <= ITEM_ARTIFACT_LAST;
}

bool Item::is_special_stack() const { return is_special_stack_code(get_base_code()); }

Item Item::to_bank() const {
  Item i(*this);
  i.code |= ITEM_BIT_BANKED;
  return i;
}

Item Item::from_bank() const {
  Item i(*this);
  i.code &= ~ITEM_BIT_BANKED;
  return i;
}

bool Item::is_no_drop() const { return (code & ITEM_BIT_NO_DROP) != 0 || is_quest_item(); }

bool Item::is_quest_item() const {
  // Read each time: a data reload may move the range.
  long first = static_cast<long>(common_cfg.get_hex("quest_item_start"));
  long last = static_cast<long>(common_cfg.get_hex("quest_item_end"));
  long b = get_base_code();
  return first <= b && b <= last;
}

// A special stack never counts as cursed, because its flag bit may be part of its count.
bool Item::is_cursed() const { return (code & ITEM_BIT_CURSED) != 0 && !is_special_stack(); }

bool Item::is_blessed() const {
  if (is_special_stack()) return has_bless_bit();
  return has_bless_bit() && !is_cursed();
}

// Returns true when the bless is refused because the item is cursed. In that case the item is left
// unchanged.
bool Item::bless() {
  if (is_cursed()) return true;
  code |= ITEM_BIT_BLESSED;
  return false;
}

void Item::unbless() {
  if (!is_cursed()) code &= ~ITEM_BIT_BLESSED;
}

void Item::uncurse() {
  // Besides clearing both flags, this also drops every bit of the code above the low 32.
  if (is_cursed()) code &= ITEM_LOW_32 & ~(ITEM_BIT_CURSED | ITEM_BIT_BLESSED);
}

// The curse bit is set even on a special stack, where is_cursed still reports false.
int Item::curse() {
  code |= ITEM_BIT_CURSED;
  if (!is_special_stack()) code &= ~ITEM_BIT_BLESSED;
  return get_base_code();
}

int Item::clear_bless_if_cursed() {
  if (is_cursed()) code &= ~ITEM_BIT_BLESSED;
  return get_base_code();
}

// A blessed item becomes plain. A plain or cursed item ends up with both the curse and bless bits
// set, so a cursed item stays cursed.
void Item::lower_blessing() {
  if (has_bless_bit() && !is_cursed()) {
    code &= ~ITEM_BIT_BLESSED;
  } else if (!is_special_stack()) {
    code |= ITEM_BIT_CURSED | ITEM_BIT_BLESSED;
  }
  // A special stack code cannot be cursed, and its bit 27 is the top bit of
  // its count: setting it would add 128 to the stack.
}

void Item::set_base_code(int b) {
  // Also cuts the code down to its low 32 bits.
  code = (code & ITEM_LOW_32 & ~int64_t{ITEM_BASE_MASK}) | (b & ITEM_BASE_MASK);
}

void Item::set_material(int m) {
  // The material is split across two words: bits 0-3 go into code bits 12-15 and bits 4-7 into
  // extra bits 0-3, which gives 0-255.
  code = (code & ~(15L << 12)) | (static_cast<int64_t>(m & 15) << 12);
  extra = (extra & ~static_cast<uint64_t>(15)) | static_cast<uint64_t>((m >> 4) & 15);
}

void Item::set_to_mod(int k) { code = (code & ~(15L << 16)) | (static_cast<int64_t>(k & 15) << 16); }

// Only inc_modifier writes the 8-bit count form. Here the value is clamped to 0-127.
void Item::set_modifier(int v) {
  if (v > 127) v = 127;
  if (v < 0) v = 0;
  code = (code & ITEM_LOW_32 & ~ITEM_MOD_7_MASK) | (static_cast<int64_t>(v) << 20);
}

void Item::inc_modifier() {
  // This adds one and caps rather than wrapping, so a modifier of 127, or a count of 255, stays
  // where it is.
  int v = get_modifier() + 1;
  if (is_special_stack()) {
    // Bit 27 is part of the count here: cap the whole 8 bits.
    if (v > 255) v = 255;
    code = (code & ITEM_LOW_32 & ~ITEM_MOD_8_MASK) | (static_cast<int64_t>(v) << 20);
  } else {
    if (v > 127) v = 127;
    code = (code & ITEM_LOW_32 & ~ITEM_MOD_7_MASK) | (static_cast<int64_t>(v) << 20);
  }
}

void Item::set_prefix(int p) {
  // Only bits 4-7 of p are kept, so prefix classes step by 16. The mask also clears extra above
  // bit 35.
  extra = (extra & 0xFFFFFFFFFULL & ~static_cast<uint64_t>(0xF0)) | static_cast<uint64_t>(p & 0xF0);
}

void Item::clear_prefix() { extra &= 0xFFFFFFFFFULL & ~static_cast<uint64_t>(0xF0); }

void Item::set_colour(int c) {
  // The colour uses 12 bits at extra bits 8-19, between the prefix and anything higher.
  extra = (extra & ~(static_cast<uint64_t>(0xFFF) << 8)) | (static_cast<uint64_t>(c & 0xFFF) << 8);
}

void Item::set_words(long c, long e) {
  code = c;
  extra = static_cast<uint64_t>(e);
}

void Item::copy_flags(const Item& other) {
  // Keeps bits 0-26 of this code and takes bits 27-31 from other.
  code = (code & 0x7FFFFFFL) | (other.code & 0xF8000000L);
}

void Item::set_text(const std::string& t) { text = add_us2(t); }

Item Item::copy_with_bit23() const { return Item(code | (1L << 23)); }

bool Item::operator==(const Item& o) const {
  return code == o.code && extra == o.extra && socketed == o.socketed && text == o.text;
}

// An item equals a plain number only when it has no extra, socket or text.
bool Item::operator==(long c) const { return code == c && extra == 0 && socketed == 0 && text.empty(); }

// Extra is compared first, as a signed value, then code, then socketed. Text is ignored, so items
// that differ only in text are equivalent.
bool Item::operator<(const Item& o) const {
  int64_t e1 = static_cast<int64_t>(extra), e2 = static_cast<int64_t>(o.extra);
  if (e1 != e2) return e1 < e2;
  if (code != o.code) return code < o.code;
  return static_cast<int64_t>(socketed) < static_cast<int64_t>(o.socketed);
}

// Only code and extra are combined; text and socketed come from a.
Item operator|(const Item& a, const Item& b) {
  Item r(a);
  r.code |= b.code;
  r.extra |= b.extra;
  return r;
}

Item operator&(const Item& a, const Item& b) {
  Item r(a);
  r.code &= b.code;
  r.extra &= b.extra;
  return r;
}

// The fields are code.extra.text.socketed. Empty fields before a later one are kept as dots, so
// code 0x1234 with text "x" and socket 5 gives "1234..x.5". n counts the separators written so
// far.
std::string Item::str(bool pad) const {
  uint32_t low = static_cast<uint32_t>(code & ITEM_LOW_32);
  std::string s = pad ? format_str("%08" PRIx32, low) : format_str("%" PRIx32, low);
  int n = 0;
  if (extra != 0) {
    s += format_str(".%" PRIx32, static_cast<uint32_t>(extra & ITEM_LOW_32));
    n = 1;
  }
  if (!text.empty()) {
    s += '.';
    if (extra == 0) {
      s += '.';
      n += 2;
    } else {
      n += 1;
    }
    s += add_us2(text);
  }
  if (socketed != 0) {
    while (n < 3) {
      s += '.';
      ++n;
    }
    s += format_str("%" PRIx32, static_cast<uint32_t>(socketed & ITEM_LOW_32));
  }
  return s;
}

void Item::from_str(const char* dot_form) {
  code = 0;
  extra = 0;
  socketed = 0;
  text.clear();
  if (!dot_form) return;
  std::vector<std::string> f;
  split(dot_form, ".", f);
  // A string with fewer fields leaves the rest at the values cleared above.
  if (f.size() > 0) code = hex_to_int(f[0]);
  if (f.size() > 1) extra = static_cast<uint64_t>(hex_to_int(f[1]));
  if (f.size() > 2) text = f[2];
  if (f.size() > 3) socketed = static_cast<uint64_t>(hex_to_int(f[3]));
}

// The socketed word is not written, and extra is narrowed to int. When extra is zero, a doubled
// ESC still places the text in the third field.
std::string Item::to_packed_str() const {
  std::string s = encode_number(static_cast<int>(code));
  if (extra != 0) {
    s += '\x1b';
    s += encode_number(static_cast<int>(extra));
  }
  if (!text.empty()) {
    s += '\x1b';
    if (extra == 0) s += '\x1b';
    s += text;
  }
  return s;
}

Item Item::from_packed_str(const std::string& packed) {
  Item i;
  if (packed.empty()) return i;
  std::vector<std::string> f;
  split(packed, "\x1b", f);
  if (f.empty()) return i;
  i.code = decode_number(f[0]);
  // An empty second field, as written for zero extra, leaves extra at 0.
  if (f.size() > 1 && !f[1].empty()) i.extra = static_cast<uint64_t>(static_cast<int64_t>(decode_number(f[1])));
  if (f.size() > 2) i.text = f[2];
  return i;
}

int get_base_code(const Item& i) { return i.get_base_code(); }
int get_material(const Item& i) { return i.get_material(); }
int get_to_mod(const Item& i) { return i.get_to_mod(); }
int get_modifier(const Item& i) { return i.get_modifier(); }
int get_tile_num(const Item& i) { return i.get_tile_num(); }
long intVal(const Item& i) { return i.intVal(); }
bool is_unidentified(const Item& i) { return i.is_unidentified(); }
bool is_blessed(const Item& i) { return i.is_blessed(); }
bool is_no_drop(const Item& i) { return i.is_no_drop(); }
bool is_quest_item(const Item& i) { return i.is_quest_item(); }
