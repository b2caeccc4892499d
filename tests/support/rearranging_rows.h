#pragma once
// The market's first pack rearranged with the inventory view's keys: the
// keys, the line the client sends for them and the order they leave. The
// client's tests press the keys and check the line and the client's own
// order; the development server's tests take the same line and check the
// order it stores.

#include <string>
#include <vector>

namespace rearranging {

// The first pack, top to bottom: item text form and count.
struct PackRow {
  const char* item;
  long count;
};
inline const std::vector<PackRow> FIRST_PACK = {
    {"18a", 1},                    // 0 the alder staff
    {"182", 1},                    // 1 the bow
    {"800001b2", 1},               // 2 the coat, unidentified
    {"80001b8", 1},                // 3 the ring, cursed
    {"100", 200},                  // 4 gold
    {"1c0", 2},                    // 5 bread
    {"193", 1},                    // 6 the draught
    {"db05b5", 1},                 // 7 the map scrap
    {"20000811..Heron_Scout", 1},  // 8 the card
};

struct Row {
  const char* what;
  // The view's keys from its top: 'D' SHIFT+Down, 'U' SHIFT+Up, 'E'
  // SHIFT+End and 'H' SHIFT+Home move the cursor's item; 'd', 'u' and 'e'
  // (Down, Up, End) move the cursor.
  std::string keys;
  std::string moves;       // the line past "J\t0\t"; empty: none is sent
  std::vector<int> order;  // the pack after, as places in FIRST_PACK
};

// Worked by hand: the view's order follows each key; where the net places,
// applied part by part, end in another order, the line moves each item
// once, straight down to its place, walking the new order from the bottom.
inline const std::vector<Row> ROWS = {
    // Staff -2 then ring -1 give the view's order: the line as the net moves.
    {"two items, one after the other", "DDdD", "18a@-2:80001b8@-1:", {1, 2, 0, 4, 3, 5, 6, 7, 8}},
    // Staff -2, bow -1 would end coat, bow, staff.
    {"two items interleaved", "DuDuD", "18a@-1:", {1, 0, 2, 3, 4, 5, 6, 7, 8}},
    // Staff -2, coat -1, bow -1 in that order would end where it started.
    {"three items interleaved",
     "DdDuuDuuD",
     "800001b2@-1:18a@-2:182@-1:",
     {3, 1, 0, 2, 4, 5, 6, 7, 8}},
    // Staff 0, coat +1: the view's order.
    {"an item moved past another and back",
     "DDuUddUU",
     "18a@0:800001b2@1:",
     {0, 2, 1, 3, 4, 5, 6, 7, 8}},
    // Staff -7, card +7 would end with the staff last.
    {"moves at both ends",
     "EuHeU",
     "db05b5@-1:18a@-7:193@-1:1c0@-1:100@-1:80001b8@-1:800001b2@-1:182@-1:",
     {8, 1, 2, 3, 4, 5, 6, 0, 7}},
    {"moves that cancel", "DU", "18a@0:", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    // Staff +1, coat +1 would put the coat above the bow.
    {"interleaved moves that cancel", "DdUdUU", "", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
};

}  // namespace rearranging
