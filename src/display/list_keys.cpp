// The keys of the list panel.

#include "display/list_keys.h"

#include <allegro.h>

#include <cctype>
#include <climits>

#include "input/keymap.h"

// Each successful reorder step appends the moved item and its direction, 0 for down and 1 for up.
std::vector<PickEntry> pick_list;

namespace {

constexpr int ASCII_BACKSPACE = 8;
constexpr int ASCII_ENTER = 13;

// under_mouse is optional; keyboard navigation in list_input clears it.
const ItemListEl* under_mouse(const ListKeyEnv& env) { return env.under_mouse ? env.under_mouse() : nullptr; }

struct FilterName {
  char letter;
  const char* message;
};

// Lookups scan in order and are case-sensitive, so 'w' and 'W' are different filters; 'A' and 'v'
// both turn filtering off.
constexpr FilterName FILTERS[] = {
    {'A', "Filter: off"},          {'v', "Filter: off"},
    {'w', "Filter: weapons"},      {'W', "Filter: wearables"},
    {'s', "Filter: shields"},      {'h', "Filter: slot-head"},
    {'t', "Filter: slot-torso"},   {'l', "Filter: slot-legs"},
    {'b', "Filter: slot-boots"},   {'g', "Filter: slot-gloves"},
    {'B', "Filter: slot-belts"},   {'r', "Filter: slot-rings"},
    {'n', "Filter: slot-neck"},    {'j', "Filter: jewellery"},
    {'a', "Filter: ammo"},         {'G', "Filter: gems"},
    {'p', "Filter: potions & drinks"}, {'S', "Filter: spells & scrolls"},
    {'u', "Filter: usable"},       {'f', "Filter: food"},
    {'R', "Filter: reagents, etc"}, {'c', "Filter: cards"},
    {'U', "Filter: unidentified"},
};

void say(const ListKeyEnv& env, const std::string& text) {
  if (env.print) env.print(text);
}

void redraw(const ListKeyEnv& env) {
  if (env.redraw) env.redraw();
}

// After the search filter runs, the cursor goes to the first visible entry, since the old one may
// now be hidden.
void run_search(ListState& st, ItemList* list, int kind, const ListKeyEnv& env) {
  if (env.filter_by_search) env.filter_by_search(list, st.search, kind);
  list_set_cursor(st, list, list_first_visible(list));
  redraw(env);
}

// The letter that CTRL with a letter key stands for: 'a'..'z', upper case
// with SHIFT; 0 for any other key (CTRL+H and backspace share a character,
// so the scancode decides where there is one).
int ctrl_letter(int sc, int ascii, bool shift) {
  // E.g. CTRL+C has scancode KEY_C, so n = 3 and the result is 'c' (99), or 'C' (67) with SHIFT;
  // ASCII 1..26 is used only when no scancode came with the key.
  int n = 0;
  if (sc >= KEY_A && sc <= KEY_Z)
    n = sc - KEY_A + 1;
  else if (sc == 0 && ascii >= 1 && ascii <= 26)
    n = ascii;
  if (n == 0) return 0;
  return shift ? n + 64 : n + 96;
}

// Stops on the last visible entry in that direction rather than running off the end, so INT_MAX
// steps walks to the end; a null start returns null.
ItemListEl* step_cursor(ItemListEl* n, bool down, int steps) {
  for (int i = 0; n && i < steps; ++i) {
    ItemListEl* m = down ? list_next_visible(n) : list_prev_visible(n);
    if (!m) break;
    n = m;
  }
  return n;
}

// One reorder step; false when it cannot go on.
bool reorder_step(ListState& st, ItemList* list, bool down, const ListKeyEnv& env) {
  ItemListEl* qnode = list_cursor_node(st, list);
  if (!qnode) return false;
  const Item q = qnode->item;
  // The item moved is the selected one, which may be under the mouse, while the cursor entry q
  // only decides where the cursor lands afterwards.
  const Item e = list_selected_item(st, list, under_mouse(env));
  ItemListEl* enode = list->find_item(e);
  if (!enode) return false;
  // Nothing moves when the item is already last (down) or first (up).
  if (down ? enode->next == nullptr : list->first == enode) return false;
  const bool cursor_on_head = qnode == list->first;
  ItemListEl* moved = down ? list->move_down(e) : list->move_up(e);
  if (!moved) return false;
  const ItemListEl* passed = down ? moved->prev : moved->next;
  ItemListEl* cur;
  // The new cursor is the moved entry when the cursor was on it, the moved entry's neighbour when
  // the cursor was on the entry it passed, and otherwise the cursor entry's own neighbour.
  if (q == e)
    cur = moved;
  else if (passed && q == passed->item)
    cur = down ? moved->next : moved->prev;
  else
    cur = down ? qnode->next : qnode->prev;
  // At an end of the list the cursor stays on its old entry.
  if (!cur) cur = qnode;
  list_set_cursor(st, list, cur);
  pick_list.push_back({e, static_cast<uint8_t>(down ? 0 : 1)});
  if (!down && cursor_on_head && env.move_mouse) env.move_mouse(-10);
  // Reports whether the cursor entry still has a neighbour that way, so the caller's
  // PgUp/PgDn/Home/End loop ends at the list's end.
  return down ? qnode->next != nullptr : qnode->prev != nullptr;
}

bool is_filter_letter(int letter) {
  for (const FilterName& f : FILTERS)
    if (f.letter == letter) return true;
  return false;
}

}  // namespace

void list_key_modifiers(ListKeyEnv& env) {
  // Modifier state is read once into env before list_input, which tests env.shift, env.ctrl and
  // env.alt throughout.
  env.shift = is_shift_down();
  env.ctrl = is_ctrl_down();
  env.alt = is_alt_down();
}

std::string list_filter_message(char letter) {
  for (const FilterName& f : FILTERS)
    if (f.letter == letter) return f.message;
  // An unknown letter gives an empty message.
  return "";
}

Item list_input(ListState& st, ItemList* list, int key, int kind, bool switch_flag, ListKeyEnv& env) {
  // The key code holds the scancode in its high byte and the ASCII code in its low byte, e.g.
  // 0x1E61 gives scancode 0x1E and 'a'.
  const int sc = (key >> 8) & 0xff;
  const int ascii = key & 0xff;
  // Mapped north/south keys move the cursor only without ALT, and they are never read as filter
  // letters.
  const bool north = sc != 0 && env.is_north && env.is_north(sc);
  const bool south = sc != 0 && env.is_south && env.is_south(sc);
  const bool down = sc != 0 && (sc == KEY_2_PAD || sc == KEY_END || sc == KEY_PGDN || sc == KEY_DOWN ||
                                (south && !env.alt));
  const bool up = sc != 0 && (sc == KEY_8_PAD || sc == KEY_HOME || sc == KEY_PGUP || sc == KEY_UP ||
                              (north && !env.alt));
  const bool esc = sc == KEY_ESC || ascii == ASCII_ESC;
  const bool enter = sc == KEY_ENTER || sc == KEY_ENTER_PAD || ascii == ASCII_ENTER;
  const bool tab = sc == KEY_TAB;
  auto show = [&env](int v) {
    if (env.curr_display) *env.curr_display = v;
  };

  // Keyboard movement hides the mouse and forgets the entry under it, so a following pick uses the
  // cursor.
  if (down || up) {
    if (env.hide_mouse) env.hide_mouse();
    env.under_mouse = nullptr;
  }

  // Returns -1 after setting the request flag, leaving the caller to switch lists.
  if (tab && switch_flag) {
    if (env.shift)
      st.prev_request = true;
    else
      st.next_request = true;
    return Item(-1L);
  }

  // '$' reshows the list with the cursor at 0, or -1 when empty, and reapplies any search; the
  // filter is reapplied further down.
  if (ascii == '$') {
    show(1);
    st.cursor = list && list->first ? 0 : -1;
    if (!st.search.empty()) run_search(st, list, kind, env);
  } else if (ascii == '/' && st.search.empty()) {
    st.search = "/";
    say(env, "Search by item name ...");
    list_set_cursor(st, list, list_first_visible(list));
  } else if (esc && !st.search.empty()) {
    st.search.clear();
    if (env.search_at_start) {
      show(0);
      return Item(-1L);
    }
    run_search(st, list, kind, env);
    say(env, "Search cancelled.");
    return Item(-2L);
  } else if (esc) {
    show(0);
    return Item(-1L);
  } else if (ascii == '!') {
    show(1);
    st.cursor = list && list->first ? 0 : -1;
    st.filter = 0;
    st.search = env.search_at_start ? "/" : "";
    redraw(env);
    st.next_request = st.prev_request = false;
    return Item(-2L);
  } else if (!st.search.empty()) {
    // ASCII 8 counts as backspace only without a scancode or with the backspace key, so CTRL+H
    // (scancode KEY_H) is not taken as backspace.
    const bool backspace = ascii == ASCII_BACKSPACE && (sc == 0 || sc == KEY_BACKSPACE);
    if (std::isalnum(ascii) || ascii == ' ' || ascii == '+') {
      st.search += static_cast<char>(ascii);
      run_search(st, list, kind, env);
    } else if (ascii == '_') {
      st.search += ' ';
      run_search(st, list, kind, env);
    } else if (backspace && st.search.size() > 1) {
      st.search.pop_back();
      run_search(st, list, kind, env);
    }
  }

  if (down || up) {
    // SHIFT with up/down reorders only in inventory and bank views; PgUp/PgDn do 10 steps,
    // Home/End continue until reorder_step returns false.
    if (env.shift && (kind == SELECT_VIEW_INV || kind == SELECT_VIEW_BANK)) {
      const int steps = (sc == KEY_PGDN || sc == KEY_PGUP) ? 10 : (sc == KEY_END || sc == KEY_HOME) ? INT_MAX : 1;
      for (int i = 0; i < steps && list; ++i)
        if (!reorder_step(st, list, down, env)) break;
    } else if (ItemListEl* n = list_cursor_node(st, list)) {
      const int steps = (sc == KEY_PGDN || sc == KEY_PGUP) ? 10 : (sc == KEY_END || sc == KEY_HOME) ? INT_MAX : 1;
      list_set_cursor(st, list, step_cursor(n, down, steps));
    }
  }

  // Filter letters apply when no search is typed or CTRL is held, never with ALT or in ability
  // lists.
  if ((st.search.empty() || env.ctrl) && !env.alt && kind != SELECT_ABILITY && !north && !south) {
    int letter;
    // '$' reapplies the stored filter quietly; with no stored filter (0) nothing is reapplied.
    if (ascii == '$')
      letter = st.filter;
    else if (env.ctrl)
      letter = ctrl_letter(sc, ascii, env.shift);
    else
      letter = ascii;
    if (letter != 0 && is_filter_letter(letter)) {
      if (ascii != '$') {
        say(env, list_filter_message(static_cast<char>(letter)));
        st.filter = static_cast<char>(letter);
      }
      st.search.clear();
      if (env.filter_by_type) env.filter_by_type(list, static_cast<char>(letter));
      list_set_cursor(st, list, list_first_visible(list));
      redraw(env);
      return Item(-2L);
    }
  }

  // Space picks only outside a search, because during a search it is appended to the text.
  const bool space = ascii == ' ' && st.search.empty();
  bool pick;
  // Ready lists pick only with Enter or space; '=' picks only in buy lists.
  if (kind == SELECT_READY)
    pick = enter || space;
  else
    pick = enter || tab || space || (ascii == '=' && kind == SELECT_BUY);
  // Any other key redraws and returns -2 so the caller stays in the list.
  if (!pick) {
    redraw(env);
    return Item(-2L);
  }
  // The entry under the mouse wins over the cursor; a hidden cursor entry is never picked.
  const Item m = list_item_under_mouse(under_mouse(env));
  if (m != -1L) return m;
  const ItemListEl* c = list_cursor_node(st, list);
  if (c && !c->hidden) return c->item;
  // With nothing to pick, ready lists close with -1 and the rest stay open with -2.
  return kind == SELECT_READY ? Item(-1L) : Item(-2L);
}
