// The list panel: rows around the cursor, the header, the ability detail and
// the drawing over them.

#include "display/list_panel.h"

#include <allegro.h>

#include <algorithm>

#include "core/item_data.h"
#include "core/skills_classes.h"
#include "core/spells.h"
#include "core/string_utils.h"
#include "core/utils.h"
#include "display/display.h"
#include "display/item_detail.h"
#include "input/hotkeys.h"
#include "world/item_drop.h"
#include "world/item_list.h"
#include "world/player.h"

namespace {

// Splits a 0xRRGGBB model colour into its three bytes for makecol, so 0x3399FF becomes
// makecol(0x33, 0x99, 0xFF) in the current colour format.
int rgb_to_colour(int rgb) { return makecol((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

// Equipped marks: the first slot test that holds, as a corner in the marks
// picture.
struct MarkRule {
  // A top-left corner in the marks picture; {-1, -1} means no mark is drawn.
  int x, y;
};

// Sets two independent marks: the first for body slots and the second for rings, amulet, belt and
// ammo. Each mark takes the first test in order that holds. A slot counts only when it is valid
// and equal to the row's item, so an invalid row item never matches an empty slot.
void first_mark(const ListRow& row, const Player& p, ListRowView& v) {
  const Item& it = row.item;
  auto holds = [&](const Item& slot) { return slot.is_valid() && slot == it; };
  MarkRule m{-1, -1};
  // The two-slot test has to come before the weapon-only test; otherwise an item held as both
  // weapon and shield would get the weapon corner {0, 0} and never {8, 16}.
  if (holds(p.weapon) && holds(p.shield)) m = {8, 16};
  else if (holds(p.weapon)) m = {0, 0};
  else if (holds(p.armour)) m = {8, 0};
  else if (holds(p.shield)) m = {16, 0};
  else if (holds(p.boots)) m = {24, 8};
  else if (holds(p.gloves)) m = {24, 0};
  else if (holds(p.hat)) m = {16, 8};
  else if (holds(p.trousers)) m = {0, 16};
  v.mark1_x = m.x;
  v.mark1_y = m.y;
  MarkRule n{-1, -1};
  // The same item in both ring slots gets {16, 16}; in either one alone it gets {0, 8}.
  if (holds(p.ring1) && holds(p.ring2)) n = {16, 16};
  else if (holds(p.ring1) || holds(p.ring2)) n = {0, 8};
  else if (holds(p.amulet)) n = {8, 8};
  else if (holds(p.belt)) n = {24, 16};
  else if (holds(p.ammo)) n = {0, 24};
  v.mark2_x = n.x;
  v.mark2_y = n.y;
}

void set_hotkey(int slot, ListRowView& v) {
  // Any slot outside 0..PLAYER_HOTKEYS-1, including the -1 a failed lookup gives, leaves the
  // hotkey empty so no label is drawn.
  if (slot < 0 || slot >= PLAYER_HOTKEYS) return;
  v.hotkey = slot_key_name(slot);
  // Labels of F slots start at x 39 and other labels at x 44, both left of the name column.
  v.hotkey_x = is_f_slot(slot) ? 39 : 44;
}

// Names come from the source callback if one is set, else from the spell table for abilities (the
// item code read as a spell id), else from the item table's medium name. Colour and drop count
// also fall back from their callbacks.
void fill_row(ListRow& row, const ItemListEl* n, int kind, const ListRowSources& src) {
  row.item = n->item;
  if (src.name)
    row.name = src.name(n->item, kind);
  else if (kind == SELECT_ABILITY)
    row.name = spells.get_full_spell_name(static_cast<int>(n->item.code));
  else
    row.name = wl.get_med_name(n->item, true);
  // The node's quantity is narrowed to int32 through bounded_int.
  row.qty = bounded_int<int32_t>(n->qty);
  row.price = n->price;
  row.colour = src.colour ? src.colour(n->item, kind) : LIST_LIGHT_GREY;
  // This runs after the colour source, so a crafting entry whose flags are 0 is grey whatever the
  // callback returned.
  if (kind == SELECT_MAKE && list_entry_flags(*n) == 0) row.colour = LIST_GREY;
  row.drop_mark = src.drop_count ? src.drop_count(n->item) : item_drop.get_count(n->item);
}

}  // namespace

int list_row_count_for(int kind, bool large_statbox) {
  // The large stat box takes priority over the kind, so every kind gets 19 rows with it.
  if (large_statbox) return 19;
  if (kind == SELECT_MAKE) return 21;
  if (kind == SELECT_READY) return 25;
  return 28;
}

bool list_kind_shows_marks(int kind) {
  // The check depends on the order of the SELECT_ values: every kind from SELECT_READY through
  // SELECT_VIEW_BANK qualifies, except crafting and abilities.
  return kind >= SELECT_READY && kind <= SELECT_VIEW_BANK && kind != SELECT_MAKE && kind != SELECT_ABILITY;
}

ItemListEl* list_node_at(const ItemList* list, int pos) {
  if (!list || pos < 0) return nullptr;
  ItemListEl* n = list->first;
  // Every node is counted, hidden ones too, so the same position means the same node for
  // list_node_pos. A position past the end gives null.
  for (int i = 0; n && i < pos; ++i) n = n->next;
  return n;
}

int list_node_pos(const ItemList* list, const ItemListEl* node) {
  if (!list || !node) return -1;
  int i = 0;
  // A linear search by pointer identity; returns -1 for a node that is not in this list.
  for (const ItemListEl* n = list->first; n; n = n->next, ++i)
    if (n == node) return i;
  return -1;
}

ItemListEl* list_first_visible(const ItemList* list) {
  if (!list) return nullptr;
  ItemListEl* n = list->first;
  while (n && n->hidden) n = n->next;
  return n;
}

ItemListEl* list_next_visible(const ItemListEl* node) {
  ItemListEl* n = node ? node->next : nullptr;
  while (n && n->hidden) n = n->next;
  return n;
}

ItemListEl* list_prev_visible(const ItemListEl* node) {
  ItemListEl* n = node ? node->prev : nullptr;
  while (n && n->hidden) n = n->prev;
  return n;
}

ItemListEl* list_cursor_node(const ListState& st, const ItemList* list) {
  // The stored position is resolved again on each call, so a list rebuilt shorter gives null here
  // rather than a stale pointer.
  return list_node_at(list, st.cursor);
}

void list_set_cursor(ListState& st, const ItemList* list, const ItemListEl* node) {
  st.cursor = list_node_pos(list, node);
}

ItemListEl* list_row_node(const ListState& st, const ItemList* list, int row) {
  ItemListEl* n = list_cursor_node(st, list);
  if (!n || row < 0 || row >= st.row_count) return nullptr;
  // Steps through visible nodes away from the cursor row. For example, row 6 is two visible steps
  // after the cursor and row 1 is three steps before it. Walking past either end of the list gives
  // null.
  for (int r = LIST_CURSOR_ROW; n && r < row; ++r) n = list_next_visible(n);
  for (int r = LIST_CURSOR_ROW; n && r > row; --r) n = list_prev_visible(n);
  return n;
}

ListHighlight list_highlight(const ListState& st, const ItemList* list, int mouse_row,
                             const ItemListEl* under_mouse) {
  ListHighlight hl;
  // The mouse wins only when it is over an entry on a row that exists. Otherwise the cursor row is
  // used, and its item comes from the built rows; that item stays Item(-1) when the rows are
  // empty.
  if (under_mouse && mouse_row >= 0 && mouse_row < st.row_count) {
    hl.row = mouse_row;
    hl.entry = under_mouse;
    hl.item = under_mouse->item;
    return hl;
  }
  hl.entry = list_cursor_node(st, list);
  if (!st.rows.empty()) hl.item = st.rows[LIST_CURSOR_ROW].item;
  return hl;
}

Item list_item_under_mouse(const ItemListEl* under_mouse) {
  // A hidden entry counts as no item, the same as no entry at all.
  return under_mouse && !under_mouse->hidden ? under_mouse->item : Item(-1L);
}

const ItemListEl* list_selected_node(const ListState& st, const ItemList* list,
                                     const ItemListEl* under_mouse) {
  // A visible entry under the mouse is preferred, then a visible cursor node. This returns null
  // rather than a hidden node.
  if (under_mouse && !under_mouse->hidden) return under_mouse;
  const ItemListEl* c = list_cursor_node(st, list);
  return c && !c->hidden ? c : nullptr;
}

Item list_selected_item(const ListState& st, const ItemList* list, const ItemListEl* under_mouse) {
  const ItemListEl* n = list_selected_node(st, list, under_mouse);
  // This returns Item(0) when nothing is selected, while list_item_under_mouse returns Item(-1)
  // for its no-item case.
  return n ? n->item : Item(0L);
}

bool show_list_item(ListState& st, const ItemList* list, const Item& item) {
  // find_item may return a hidden node. The cursor is still set to it, and build_list_rows later
  // clears a cursor that sits on a hidden node.
  ItemListEl* n = list ? list->find_item(item) : nullptr;
  if (!n) return false;
  list_set_cursor(st, list, n);
  return true;
}

void build_list_rows(ListState& st, const ItemList* list, int kind, bool large_statbox,
                     const ListRowSources& src) {
  // Must run before st.kind is overwritten, so that SELECT_LAST_DRAWN keeps the kind drawn last
  // time.
  if (kind == SELECT_LAST_DRAWN) kind = st.kind;
  st.kind = kind;
  st.row_count = list_row_count_for(kind, large_statbox);
  ItemListEl* cur = list_cursor_node(st, list);
  // A cursor that no longer resolves moves to the head at position 0. If the head is hidden, the
  // next check clears the cursor to -1 and no rows are filled.
  if (!cur) {
    cur = list ? list->first : nullptr;
    st.cursor = cur ? 0 : -1;
  }
  if (cur && cur->hidden) {
    cur = nullptr;
    st.cursor = -1;
  }
  // Every row is reset to Item(-1) first, so rows past either end of the list come out empty
  // instead of keeping old entries.
  st.rows.assign(static_cast<size_t>(st.row_count), ListRow());
  if (!cur) return;
  // The cursor node always sits in row 4. Later visible nodes fill rows 5 and below, and earlier
  // ones fill rows 3 up to 0. For example, a cursor on the third visible node fills rows 3 and 2,
  // and rows 0 and 1 stay empty.
  fill_row(st.rows[LIST_CURSOR_ROW], cur, kind, src);
  const ItemListEl* n = cur;
  for (int r = LIST_CURSOR_ROW + 1; r < st.row_count; ++r) {
    n = list_next_visible(n);
    if (!n) break;
    fill_row(st.rows[static_cast<size_t>(r)], n, kind, src);
  }
  n = cur;
  for (int r = LIST_CURSOR_ROW - 1; r >= 0; --r) {
    n = list_prev_visible(n);
    if (!n) break;
    fill_row(st.rows[static_cast<size_t>(r)], n, kind, src);
  }
}

ListRowView list_row_view(const ListRow& row, int kind, const Player& p) {
  ListRowView v;
  // An empty row keeps the default view, whose empty flag is true, so the drawing loop skips it.
  if (row.item == -1L) return v;
  v.empty = false;
  v.colour = row.colour;
  std::string name = row.name.substr(0, LIST_NAME_CHARS);
  std::replace(name.begin(), name.end(), '_', ' ');
  v.name = name;
  // A drop count of exactly 1 gets a dark red name background; any other nonzero count gets red.
  if (row.drop_mark == 1)
    v.name_background = LIST_DARK_RED;
  else if (row.drop_mark != 0)
    v.name_background = LIST_RED;
  if (kind == SELECT_ABILITY) {
    // For abilities the first column holds the level that fill_row stored in price. The hotkey is
    // found by spell id, not by inventory item.
    v.first = format_str("%3d", row.price);
    set_hotkey(p.find_slot_id(static_cast<int>(row.item.code)), v);
    return v;
  }
  // Casting to unsigned makes negative quantities huge, so both they and anything above 999 show
  // as "xxx". For example, 1000 and -1 both print "xxx", while 7 prints "  7".
  v.first = static_cast<uint32_t>(row.qty) <= 999 ? format_str("%3d", row.qty) : "xxx";
  if (list_kind_shows_marks(kind)) {
    first_mark(row, p, v);
    set_hotkey(p.find_inv_slot(row.item), v);
  }
  return v;
}

ListHeader list_header(const ListState& st) {
  ListHeader h;
  if (st.kind == SELECT_ABILITY) {
    h.left = "LVL";
    h.middle = "ABILITY";
  } else if (st.search.empty()) {
    h.left = "QTY";
    h.middle = "ITEM";
    h.right = st.title;
  } else {
    // The search string starts with '/', which substr(1) drops: "/sw" shows as "Search: sw". While
    // searching there is no middle or right text.
    h.left = "Search: " + st.search.substr(1);
  }
  return h;
}

int list_light_colour(int rgb) {
  // Each byte is mapped to 0.6 c + 64 and truncated. For example, 0x3399FF becomes 94, 155, 217.
  // Black becomes 64 in each component, so the result is never darker than that.
  auto shade = [](int c) { return std::min(255, static_cast<int>(0.6 * c + 64)); };
  return shade((rgb >> 16) & 255) << 16 | shade((rgb >> 8) & 255) << 8 | shade(rgb & 255);
}

std::vector<DetailLine> ability_detail_lines(int s, int row_colour, int school, Player& p) {
  std::vector<DetailLine> out;
  if (s == -1) return out;
  auto put = [&](int k, const std::string& text, int colour) {
    DetailLine l;
    l.line = k;
    l.text = text;
    l.colour = colour;
    out.push_back(l);
  };
  const int light = list_light_colour(school);
  put(1, "Ability Detail ...", LIST_BLUE);
  const std::string plain = spells.get_full_spell_name(s, true);
  const std::string worded = spells.get_full_spell_name(s);
  put(2, plain, row_colour);
  if (worded != plain) put(3, worded, school);
  const int skill = spells.get_skill(s);
  int m = 3;
  if (skill != -1) {
    put(4, "school:  " + sc.get_skillname(skill), light);
    put(5, format_str("chance:  %d%%", spells.get_success_chance(s, p.get_skill(skill))),
        LIST_WHITE);
    if (spells.get_min_skill(s) >= 1) {
      put(6, format_str("skill:   %d", spells.get_min_skill(s)), light);
      m = 6;
    } else {
      m = 5;
    }
  }
  const std::string pool = get_mana_type_word(static_cast<char>(spells.get_mana_type(s))) + ":";
  // The mana word and its colon are left-padded to 9 columns so the requirement lines up with the
  // values of the school, chance and skill lines.
  put(m + 1, format_str("%-9s%d", pool.c_str(), spells.get_mana_req(s)), LIST_WHITE);
  int next = m + 3;
  const int slot = p.find_slot_id(s);
  if (slot >= HOTKEY_F1_SLOT && slot <= HOTKEY_F8_SLOT) {
    put(next, combo_key_name(slot, false), LIST_YELLOW);
    next = m + 5;
  }
  const std::string desc = spells.get_description(s);
  if (!desc.empty()) {
    put(next, desc, LIST_LIGHT_GREY);
    // Only the description wraps. draw_detail_lines draws it in the 222-pixel box from x 9.
    out.back().wrapped = true;
  }
  return out;
}

std::vector<std::string> wrap_text(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> lines;
  // The width of one space is measured once and added between words when deciding whether the next
  // word fits.
  const int space = measure(" ");
  size_t start = 0;
  // Using <= gives one more pass when the text ends with '\n', which yields a final empty line.
  // Empty text yields a single empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string para = text.substr(start, end - start);
    std::string line;
    int line_w = 0;
    size_t i = 0;
    while (i < para.size()) {
      // Runs of spaces collapse: leading and repeated spaces are skipped, and words are joined
      // again with one space.
      if (para[i] == ' ') {
        ++i;
        continue;
      }
      size_t j = para.find(' ', i);
      if (j == std::string::npos) j = para.size();
      std::string word = para.substr(i, j - i);
      i = j;
      int w = measure(word);
      // For example, with width 100, space 4, a line already 60 wide and a word 30 wide, the word
      // needs 94 and joins the line. A word 40 wide needs 104, so the line is flushed first.
      int needed = line.empty() ? w : line_w + space + w;
      if (needed <= width) {
        if (!line.empty()) line += ' ';
        line += word;
        line_w = needed;
        continue;
      }
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
        line_w = 0;
      }
      // A word wider than the box is broken where the box ends.
      while (measure(word) > width && word.size() > 1) {
        size_t cut = 1;
        while (cut < word.size() && measure(word.substr(0, cut + 1)) <= width) ++cut;
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      // Whatever is left of the word starts the next line, and its own width becomes line_w.
      line = word;
      line_w = measure(word);
    }
    // An empty paragraph still pushes an empty line, so blank lines between paragraphs are kept.
    if (!line.empty() || para.empty()) lines.push_back(line);
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

int draw_wrapped_text(BITMAP* bmp, FONT* font, const std::string& text, int x, int y, int width,
                      int height_limit, int rgb) {
  auto measure = [font](const std::string& s) { return text_length(font, s.c_str()); };
  // Lines are one pixel further apart than the font height.
  const int step = text_height(font) + 1;
  const int colour = rgb_to_colour(rgb);
  int yy = y;
  for (const std::string& line : wrap_text(text, width, measure)) {
    // A line is drawn only if its bottom stays within height_limit measured from the starting y.
    // The return value is the y below the last line drawn, or y itself when none fit.
    if (yy - y + step > height_limit) break;
    textout_ex(bmp, font, line.c_str(), x, yy, colour, -1);
    yy += step;
  }
  return yy;
}

void draw_detail_lines(BITMAP* bmp, FONT* font, int rows, const std::vector<DetailLine>& lines) {
  int wrapped_end = 0;
  for (const DetailLine& l : lines) {
    int y = detail_line_y(rows, l.line);
    if (l.wrapped) {
      // A wrapped text is pushed down below the end of the previous wrapped text. Unwrapped lines
      // use their own x and y and ignore that end.
      y = std::max(y, wrapped_end);
      wrapped_end = draw_wrapped_text(bmp, font, l.text, 9, y, 222, 1000, l.colour);
    } else {
      textout_ex(bmp, font, l.text.c_str(), l.x, y, rgb_to_colour(l.colour), -1);
    }
  }
}

void draw_list_panel(ListState& st, ItemList* list, int kind, const ListPanelContext& ctx) {
  // Without a panel or main font, nothing is drawn and the rows are not rebuilt.
  if (!ctx.panel || !ctx.main_font) return;
  Player& p = ctx.player ? *ctx.player : me;
  const ItemList& inventory = ctx.inventory ? *ctx.inventory : items;
  // Rows are rebuilt before anything reads them, so the highlight, header and rows below all see
  // the current kind, row count and cursor.
  build_list_rows(st, list, kind, ctx.large_statbox, ctx.sources);
  BITMAP* bmp = ctx.panel;
  FONT* font = ctx.main_font;
  FONT* small = ctx.names_font ? ctx.names_font : font;

  if (ctx.clear_panel) {
    ctx.clear_panel();
  } else {
    rectfill(bmp, 0, 0, PANEL_WIDTH - 1, PANEL_HEIGHT - 1, rgb_to_colour(ctx.box_colour));
    // After the box colour fill, a 2-pixel black strip is drawn down the left edge.
    rectfill(bmp, 0, 0, 1, PANEL_HEIGHT - 1, makecol(0, 0, 0));
  }

  const ListHighlight hl = list_highlight(st, list, ctx.mouse_row, ctx.under_mouse);
  const int h = hl.row;
  const Item detail = hl.item;
  // The bar of row h spans y 10h+19 to 10h+28, one pixel above the row text at 20+10h. For
  // example, the cursor row 4 gets a bar from 59 to 68.
  rectfill(bmp, 2, 10 * h + 19, 231, 10 * h + 28, makecol(0, 0, 0));
  textout_ex(bmp, font, ">", 2, 10 * h + 21, rgb_to_colour(LIST_RED), -1);

  const ListHeader head = list_header(st);
  textout_ex(bmp, font, head.left.c_str(), 9, 7, rgb_to_colour(LIST_BLUE), -1);
  if (!head.middle.empty())
    textout_ex(bmp, font, head.middle.c_str(), 49, 7, rgb_to_colour(LIST_BLUE), -1);
  if (!head.right.empty())
    textprintf_right_ex(bmp, font, 226, 7, rgb_to_colour(LIST_LIGHT_BLUE), -1, "%s",
                        head.right.c_str());

  for (int r = 0; r < st.row_count; ++r) {
    const ListRowView v = list_row_view(st.rows[static_cast<size_t>(r)], st.kind, p);
    if (v.empty) continue;
    // Rows sit at 20 + 10r, the same formula detail_line_y uses, so detail line k lands k rows
    // below the last list row.
    const int y = 20 + 10 * r;
    const int bg = v.name_background < 0 ? -1 : rgb_to_colour(v.name_background);
    textout_ex(bmp, font, v.name.c_str(), 49, y, rgb_to_colour(v.colour), bg);
    if (ctx.special) {
      // Both marks are 8x8 pictures blitted masked at x 35, so they overlap in the same place.
      if (v.mark1_x >= 0) masked_blit(ctx.special, bmp, v.mark1_x, v.mark1_y, 35, y, 8, 8);
      if (v.mark2_x >= 0) masked_blit(ctx.special, bmp, v.mark2_x, v.mark2_y, 35, y, 8, 8);
    }
    if (!v.hotkey.empty())
      textout_ex(bmp, small, v.hotkey.c_str(), v.hotkey_x, y, rgb_to_colour(LIST_LIGHT_GREEN), -1);
    textout_ex(bmp, font, v.first.c_str(), 9, y, rgb_to_colour(v.colour), -1);
  }

  if (st.kind == SELECT_ABILITY) {
    if (detail != -1L) {
      const int s = static_cast<int>(detail.code);
      const int school = ctx.school_colour ? ctx.school_colour(s) : 0xCCCCCC;
      // h is within row_count because list_highlight accepts only in-range mouse rows, and the
      // rows were just sized to row_count.
      const int colour =
          st.rows.empty() ? ListRow().colour : st.rows[static_cast<size_t>(h)].colour;
      draw_detail_lines(bmp, font, st.row_count, ability_detail_lines(s, colour, school, p));
    }
  } else {
    // Non-ability kinds get their detail lines, and the position of the item picture, from
    // list_item_detail. The picture is drawn only when a draw_item callback is given.
    ItemDetailBox box = list_item_detail(st, list, ctx.mouse_row, ctx.under_mouse, p, inventory);
    draw_detail_lines(bmp, font, st.row_count, box.lines);
    if (box.picture_line >= 0 && ctx.draw_item)
      ctx.draw_item(bmp, box.picture, 9, detail_line_y(st.row_count, box.picture_line));
  }

  if (ctx.copy_to)
    blit(bmp, ctx.copy_to, 0, 0, ctx.panel_x, ctx.panel_y, PANEL_WIDTH, PANEL_HEIGHT);
}
