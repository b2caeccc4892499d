// Item lists: the inventory, choice lists, server objects, creatures and the
// timed effects, all as one doubly linked list of shared nodes.

#include "world/item_list.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/item_bases.h"
#include "core/item_data.h"
#include "core/log.h"
#include "core/utils.h"

namespace {

// Quantities come from the server: their sums stop at the ends of the range
// instead of overflowing.
int64_t add_quantities(int64_t a, int64_t b) {
  // __builtin_add_overflow reports overflow and leaves the wrapped value in sum, so the sign of b
  // picks the end: adding 5 to INT64_MAX - 1 yields INT64_MAX, and adding -5 to INT64_MIN + 1
  // yields INT64_MIN.
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

ItemList::ItemList() = default;

ItemList::~ItemList() { clear(); }

void ItemList::clear() {
  // The successor is read before each delete, because the node's links are gone once it is freed;
  // count and weight are then reset to match the empty list.
  ItemListEl* n = first;
  while (n) {
    ItemListEl* next = n->next;
    delete n;
    n = next;
  }
  first = nullptr;
  count = 0;
  total_weight = 0.0f;
}

// ---- list primitives --------------------------------------------------------

ItemListEl* ItemList::push_front(ItemListEl* node) {
  // The list takes ownership of the node, which is later freed by erase or clear; the node is
  // returned so callers can chain.
  node->prev = nullptr;
  node->next = first;
  if (first) first->prev = node;
  first = node;
  ++count;
  return node;
}

ItemListEl* ItemList::push_back(ItemListEl* node) {
  node->next = nullptr;
  // get_last walks the whole list, so each append costs one pass over the nodes.
  ItemListEl* last = get_last();
  node->prev = last;
  if (last)
    last->next = node;
  else
    first = node;
  ++count;
  return node;
}

void ItemList::unlink(ItemListEl* node) {
  // Removing the head moves first on to the successor; the node is only detached, with null links,
  // and stays allocated.
  if (node->prev)
    node->prev->next = node->next;
  else
    first = node->next;
  if (node->next) node->next->prev = node->prev;
  node->next = node->prev = nullptr;
  --count;
}

ItemListEl* ItemList::erase(ItemListEl* node) {
  // The successor is saved before unlink clears the links; returning it lets loops such as
  // remove_basecode erase while they walk.
  ItemListEl* next = node->next;
  unlink(node);
  delete node;
  return next;
}

// Swaps a node with its successor.
void ItemList::swap_with_next(ItemListEl* a) {
  // Example: X a b Y becomes X b a Y, and a becomes first when X is absent; when a is last nothing
  // changes, and count never changes.
  ItemListEl* b = a->next;
  if (!b) return;
  ItemListEl* before = a->prev;
  ItemListEl* after = b->next;
  if (before)
    before->next = b;
  else
    first = b;
  b->prev = before;
  b->next = a;
  a->prev = b;
  a->next = after;
  if (after) after->prev = a;
}

// ---- lookup -----------------------------------------------------------------

ItemListEl* ItemList::find_id(int node_id) const {
  // Only the first node with that id is found; a later node with the same id is reached only after
  // the first is removed.
  for (ItemListEl* n = first; n; n = n->next)
    if (n->id == node_id) return n;
  return nullptr;
}

ItemListEl* ItemList::find_item(const Item& item) const {
  // The first equal node is returned; remove and move_up rely on this by looking up again after
  // each erase or swap.
  for (ItemListEl* n = first; n; n = n->next)
    if (n->item == item) return n;
  return nullptr;
}

ItemListEl* ItemList::get_last() const {
  ItemListEl* n = first;
  while (n && n->next) n = n->next;
  return n;
}

long ItemList::get_qty(const Item& item) const {
  long total = 0;
  // Equal items can sit in several nodes (one per unit when not stackable), so all of them are
  // summed, with saturation.
  for (ItemListEl* n = first; n; n = n->next)
    if (n->item == item) total = add_quantities(total, n->qty);
  return total;
}

long ItemList::get_qty_basecode(int base, bool blessed_only) const {
  long total = 0;
  for (ItemListEl* n = first; n; n = n->next) {
    const Item& i = n->item;
    // Banked and cursed copies never count toward the total.
    if (i.get_base_code() != base || i.is_banked() || i.is_cursed()) continue;
    if (blessed_only && !i.is_blessed()) continue;
    total = add_quantities(total, n->qty);
  }
  return total;
}

Item ItemList::get_item_basecode(int base) const {
  for (ItemListEl* n = first; n; n = n->next) {
    const Item& i = n->item;
    if (i.get_base_code() == base && !i.is_banked() && !i.is_cursed()) return i;
  }
  // Item(0) stands for no match; load also rejects Item(0).
  return Item(0);
}

int ItemList::get_price(const Item& item) const {
  const ItemListEl* n = find_item(item);
  return n ? n->price : 0;
}

void ItemList::set_price(const Item& item, int price) {
  if (ItemListEl* n = find_item(item)) n->price = price;
}

Item ItemList::get_prev_item(const Item& item) const {
  const ItemListEl* n = find_item(item);
  if (!n) return Item(0);
  // Hidden nodes are passed over, so this is the previous visible row; Item(0) when the item is
  // missing or is the first visible row.
  for (const ItemListEl* p = n->prev; p; p = p->prev)
    if (!p->hidden) return p->item;
  return Item(0);
}

int ItemList::count_banked() const {
  int c = 0;
  for (ItemListEl* n = first; n; n = n->next)
    if (n->item.is_banked()) ++c;
  return c;
}

int ItemList::count_carried() const {
  int c = 0;
  for (ItemListEl* n = first; n; n = n->next)
    if (!n->item.is_banked() && !n->item.is_base_295()) ++c;
  return c;
}

// ---- positioned objects -----------------------------------------------------

int ItemList::add_obj(int node_id, const Item& item, int x, int y, long light, int hea, int align,
                      uint8_t large, int price, int flags) {
  for (ItemListEl* n = first; n; n = n->next) {
    // A node with a server id (>= 0) that is not large updates the node with that id in place and
    // moves it; a negative id counts as present when an equal item already sits on that cell. A
    // large object with an id >= 0 matches neither test and is always appended. On a match only
    // position and item change, never light, health or price.
    if (node_id >= 0 && large != 1 && n->id == node_id) {
      n->x = x;
      n->y = y;
      n->item = item;
      return 1;
    }
    if (node_id < 0 && n->item == item && n->x == x && n->y == y) return 1;
  }
  ItemListEl* n = new ItemListEl;
  n->id = node_id;
  n->item = item;
  n->x = x;
  n->y = y;
  // For objects the quantity field holds the light value.
  n->qty = light;
  n->hea = hea;
  n->align = align;
  n->large = large;
  n->price = price;
  n->b = flags;
  push_back(n);
  return 0;
}

int ItemList::add_simple_obj(int node_id, const Item& item, int x, int y, long light) {
  // Health -1 means none, alignment 'n', not large, price and flags 0.
  return add_obj(node_id, item, x, y, light, -1, 'n', 0, 0, 0);
}

void ItemList::remove_id(int node_id) {
  if (ItemListEl* n = find_id(node_id)) erase(n);
}

int ItemList::cell_empty(int x, int y) const {
  for (ItemListEl* n = first; n; n = n->next)
    if (n->x == x && n->y == y) return 0;
  return 1;
}

bool ItemList::has_item_at(int x, int y) const {
  for (ItemListEl* n = first; n; n = n->next)
    if (n->x == x && n->y == y && n->item == static_cast<long>(ITEM_BASE_LOCKED_DOOR)) return true;
  return false;
}

// Among the nodes at a cell: the first with an id >= 0, else the last one.
ItemListEl* ItemList::top_in_cell(long long x, long long y, bool large_only) const {
  // Example: L1, S, L2 at one cell, where only S has an id >= 0, gives S; without S the result is
  // L2, the last local node.
  ItemListEl* last_local = nullptr;
  for (ItemListEl* n = first; n; n = n->next) {
    if (n->x != x || n->y != y) continue;
    if (large_only && n->large != 1) continue;
    if (n->id >= 0) return n;
    last_local = n;
  }
  return last_local;
}

ItemListEl* ItemList::find_top_at(int x, int y) const {
  if (ItemListEl* n = top_in_cell(x, y, false)) return n;
  // A large object covers its own cell and the cells east, south and
  // south-east of it.
  const long long lx = x, ly = y;
  // The coordinates are widened to long long, so x - 1 cannot overflow at INT_MIN; the cells
  // searched are west, north-west and north, the anchors whose 2 x 2 area reaches (x, y).
  if (ItemListEl* n = top_in_cell(lx - 1, ly, true)) return n;
  if (ItemListEl* n = top_in_cell(lx - 1, ly - 1, true)) return n;
  return top_in_cell(lx, ly - 1, true);
}

Item ItemList::get_top_item_at(int x, int y) const {
  const ItemListEl* n = find_top_at(x, y);
  // Item(-1) here and id -1 below mean no object covers the cell.
  return n ? n->item : Item(-1);
}

int ItemList::get_top_id_at(int x, int y) const {
  const ItemListEl* n = find_top_at(x, y);
  return n ? n->id : -1;
}

// ---- quantities -------------------------------------------------------------

bool ItemList::stackable(const Item& item) const { return wl.is_stackable(item); }

ItemListEl* ItemList::add(const Item& item, long qty, int price, bool no_merge) {
  // Quantity 0 adds nothing and returns null.
  if (qty == 0) return nullptr;
  auto make = [&](long q) {
    ItemListEl* n = new ItemListEl;
    n->item = item;
    n->qty = q;
    n->price = price;
    return push_back(n);
  };
  if (stackable(item)) {
    if (!no_merge) {
      // Stackable items merge into the first equal node unless no_merge is set; weight is
      // recomputed over the whole list after each change.
      if (ItemListEl* n = find_item(item)) {
        n->qty = add_quantities(n->qty, qty);
        calc_weight();
        return n;
      }
    }
    ItemListEl* n = make(qty);
    calc_weight();
    return n;
  }
  // Items that do not stack take one node per unit. The quantity may come
  // from the network, so the number of nodes is bounded.
  long units = qty < 2 ? 1 : qty;
  if (units > ITEMLIST_MAX_UNIT_NODES) {
    writelog("ItemList::add: %ld units of %s cut to %d", units, item.str(false).c_str(),
             ITEMLIST_MAX_UNIT_NODES);
    units = ITEMLIST_MAX_UNIT_NODES;
  }
  ItemListEl* n = nullptr;
  for (long i = 0; i < units; ++i) n = make(1);
  calc_weight();
  return n;
}

int ItemList::remove(const Item& item, long qty) {
  // The excess over one node comes off the next equal node, and so on.
  for (;;) {
    ItemListEl* n = find_item(item);
    if (!n) break;
    // A negative quantity removes only the first equal node.
    if (qty < 0) {
      erase(n);
      break;
    }
    if (qty < n->qty) {
      n->qty -= qty;
      break;
    }
    // Example: equal nodes of quantity 3 and 4 with qty 5: the first is erased with excess 2, then
    // the second drops to 2. When qty equals a node's quantity, the excess is 0 and the loop
    // stops.
    const long excess = qty - static_cast<long>(n->qty);
    erase(n);
    if (excess <= 0) break;
    qty = excess;
  }
  calc_weight();
  // The result is 0 in every case.
  return 0;
}

int ItemList::remove_basecode(int base) {
  int removed = 0;
  for (ItemListEl* n = first; n;) {
    if (n->item.get_base_code() == base) {
      n = erase(n);
      removed = 1;
    } else {
      n = n->next;
    }
  }
  calc_weight();
  // 1 when at least one node went.
  return removed;
}

void ItemList::replace_item(const Item& old_item, const Item& new_item, bool whole) {
  ItemListEl* n = find_item(old_item);
  if (!n) return;
  // Otherwise the stack is split: the node keeps its place as one new item, and the old item
  // follows with the rest; quantity 5 gives new x 1, then old x 4 at the same price.
  if (n->qty == 1 || whole) {
    n->item = new_item;
    return;
  }
  // A quantity below 1 with whole unset changes nothing.
  if (n->qty < 2) return;
  ItemListEl* rest = new ItemListEl;
  rest->item = old_item;
  rest->qty = n->qty - 1;
  rest->price = n->price;
  rest->prev = n;
  rest->next = n->next;
  if (n->next) n->next->prev = rest;
  n->next = rest;
  ++count;
  n->item = new_item;
  n->qty = 1;
}

namespace {

// The item stays within its own group: stack items, and banked nodes for a
// carried item (or carried nodes for a banked one), are passed over.
bool passed_over(const ItemListEl* other, bool banked) {
  return other->item.is_base_295() || other->item.is_banked() != banked;
}

}  // namespace

ItemListEl* ItemList::move_up(const Item& item) {
  const bool banked = item.is_banked();
  for (;;) {
    ItemListEl* n = find_item(item);
    if (!n) return nullptr;
    // Swapping the predecessor with n moves n up one place; the loop repeats while the node passed
    // is in another group, so one call passes exactly one node of n's group or stops at the top.
    ItemListEl* p = n->prev;
    if (!p) return n;
    swap_with_next(p);
    if (!passed_over(p, banked)) return n;
  }
}

ItemListEl* ItemList::move_down(const Item& item) {
  const bool banked = item.is_banked();
  // The node is found once: after passing an equal stack node, looking it up
  // again would find that other node and swap the two back and forth forever.
  ItemListEl* n = find_item(item);
  if (!n) return nullptr;
  for (;;) {
    ItemListEl* s = n->next;
    if (!s) return n;
    // n moves down one place per swap, and ends on a pass over a node of its own group or at the
    // end of the list.
    swap_with_next(n);
    if (!passed_over(s, banked)) return n;
  }
}

void ItemList::move_places(const Item& item, long places) {
  const long most = count;
  // Cut before the sign is taken: -LONG_MIN has no value.
  const long n = places > 0 ? std::min(places, most) : -std::max(places, -most);
  for (long i = 0; i < n; ++i) {
    if (places > 0)
      move_up(item);
    else
      move_down(item);
  }
}

void ItemList::copy_from(const ItemList& other) {
  // A self-copy would clear the source before it is read, so it returns at once.
  if (&other == this) return;
  clear();
  ItemListEl* last = nullptr;
  for (const ItemListEl* n = other.first; n; n = n->next) {
    // The node copy carries the source links too, so both are reset before linking; the weight is
    // copied rather than recomputed.
    ItemListEl* c = new ItemListEl(*n);
    c->prev = last;
    c->next = nullptr;
    if (last)
      last->next = c;
    else
      first = c;
    last = c;
    ++count;
  }
  total_weight = other.total_weight;
}

void ItemList::calc_weight() {
  float w = 0.0f;
  for (ItemListEl* n = first; n; n = n->next)
    if (!n->item.is_banked()) w += static_cast<float>(n->qty) * wl.get_weight(n->item);
  total_weight = w;
}

uint32_t ItemList::checksum(bool banked) const {
  FunctionTrace ft("checksum");
  uint32_t sum = 0;
  int cnt = 0;
  for (ItemListEl* n = first; n; n = n->next) {
    const Item& i = n->item;
    if (i.is_base_295() || i.is_banked() != banked) continue;
    // Unsigned products and sums wrap modulo 2^32; codes 10 x 3 and 7 x 2 give 44.
    sum += static_cast<uint32_t>(i.intVal()) * static_cast<uint32_t>(n->qty);
    ++cnt;
  }
  ft.printf("checksum=%u cnt=%d", sum, cnt);
  return sum;
}

int ItemList::load(const std::string& file_name) {
  FILE* f = fopen(file_name.c_str(), "r");
  if (!f) return 1;
  // Pieces of at most 99 characters: a longer line is read as several.
  char buf[100];
  while (fgets(buf, sizeof buf, f)) {
    // Pieces that continue a long line do not start with "ITEM=" in the usual case, so they are
    // skipped.
    if (strncmp(buf, "ITEM=", 5) != 0) continue;
    const char* p = buf + 5;
    while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p && !isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == start) continue;
    const std::string text(start, p);
    char* end = nullptr;
    // The quantity follows the code after whitespace; a line with no number is dropped.
    const long q = strtol(p, &end, 10);
    if (end == p) continue;
    const int quantity = bounded_int<int>(q);
    Item item;
    item.from_str(text.c_str());
    if (item == Item(0) || !wl.is_legit(item)) continue;
    // Loaded items get price 1 and merge with equal stackable nodes.
    add(item, quantity, 1, false);
  }
  fclose(f);
  calc_weight();
  // 0 even when no line matched.
  return 0;
}

std::vector<Item> view_rows(const ItemList& list, bool banked) {
  std::vector<Item> rows;
  // Stack items (base 295) and the other side are left out, as move_up and move_down pass over
  // them, so one row step is one move step.
  for (const ItemListEl* n = list.first; n; n = n->next)
    if (n->item.is_banked() == banked && !n->item.is_base_295()) rows.push_back(n->item);
  return rows;
}

std::vector<std::pair<Item, int>> straight_moves(const ItemList& from, const ItemList& to,
                                                 bool banked) {
  // The moves are tried on a copy, so from is left as it is.
  ItemList now;
  now.copy_from(from);
  const std::vector<Item> want = view_rows(to, banked);
  std::vector<std::pair<Item, int>> parts;
  for (size_t i = want.size(); i-- > 0;) {
    const std::vector<Item> rows = view_rows(now, banked);
    const Item& item = want[i];
    // Rows already in place, or past the current row count, need no move.
    if (i >= rows.size() || rows[i] == item) continue;
    size_t k = 0;
    while (k < i && rows[k] != item) ++k;
    // No earlier row holds the item, so it is not moved here. Example: now A B C, want B C A: at i
    // = 2, A is found at k = 0 and moves down 2 to give B C A, recorded as (A, -2); rows 1 and 0
    // then match.
    if (k == i) continue;
    const int places = static_cast<int>(i - k);
    now.move_places(item, -places);
    parts.emplace_back(item, -places);
  }
  return parts;
}
