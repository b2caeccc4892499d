// The side panel of the display: the stat box pages drawn into the cached
// `panel_bitmap`, their colours, the page cycle, and whether a redraw
// changed a pixel (a frame is due only then).
// The rows themselves are decided by side_panel.cpp and side_panel_pages.cpp.

#include <allegro.h>

#include <functional>
#include <string_view>

#include "app/play_messages.h"
#include "core/log.h"
#include "core/tiles.h"
#include "display/display.h"
#include "display/minimap_box.h"
#include "display/side_panel_pages.h"
#include "input/frame_input.h"
#include "input/options.h"
#include "world/item_list.h"
#include "world/player.h"

namespace {

// Masks each channel to its low 8 bits and packs them as 0xRRGGBB, so {255, 128, 0} gives 0xFF8000
// and an out-of-range channel cannot spill into its neighbour.
int pack_rgb(PanelRgb c) { return (c.r & 255) << 16 | (c.g & 255) << 8 | (c.b & 255); }

// Splits a screen colour into its channels with Allegro's getr/getg/getb, which read it in the
// current colour depth.
PanelRgb rgb_of(int colour) { return PanelRgb{getr(colour), getg(colour), getb(colour)}; }

}  // namespace

// ---- colours ---------------------------------------------------------------------

int QYXDisplay::item_text_colour(const Item& item) const {
  // The shared colour rule is told whether the player's HN_DETECT_TRAPS health entry is non-zero,
  // so the same item can get a different colour when it changes.
  return make_colour(::item_text_colour(item, me.get_health(HN_DETECT_TRAPS) != 0));
}

int QYXDisplay::school_colour(int spell) const { return make_colour(::school_colour(spell)); }

// Round trip: the screen colour is split into channels, passed through the shared ::light_colour,
// then made back into a screen colour.
int QYXDisplay::light_colour(int colour) const { return make_colour(::light_colour(rgb_of(colour))); }

// ---- pages -----------------------------------------------------------------------

void QYXDisplay::clear_panel() { ::clear_panel(panel_bitmap, rgb_of(box_colour)); }

namespace {

// Copies the cached panel to the screen position only when drawing into the back buffer; for any
// other target only panel_bitmap is updated, which panel_hash still reads.
void copy_panel(BITMAP* panel, BITMAP* target, BITMAP* back_buffer, int x, int y) {
  if (panel && target && target == back_buffer)
    blit(panel, target, 0, 0, x, y, PANEL_WIDTH, PANEL_HEIGHT);
}

}  // namespace

void QYXDisplay::draw_equipment_page(BITMAP* target) {
  draw_panel_page(panel_bitmap, main_font, rgb_of(box_colour), build_equipment_page(me), special);
  copy_panel(panel_bitmap, target, back_buffer, panel_x, panel_y);
}

void QYXDisplay::draw_skills_page(BITMAP* target) {
  draw_panel_page(panel_bitmap, main_font, rgb_of(box_colour),
                  build_skills_page(me, flagged_skills_only, skill_cap), special);
  copy_panel(panel_bitmap, target, back_buffer, panel_x, panel_y);
}

void QYXDisplay::draw_spells_page(BITMAP* target) {
  draw_panel_page(panel_bitmap, main_font, rgb_of(box_colour), build_spells_page(me, statbox_page),
                  special);
  copy_panel(panel_bitmap, target, back_buffer, panel_x, panel_y);
}

// half is 1 or 2, derived in redraw_panel as statbox_page - 4 for pages 5 and 6.
void QYXDisplay::draw_keybinds_page(int half, BITMAP* target) {
  draw_panel_page(panel_bitmap, main_font, rgb_of(box_colour),
                  build_keybinds_page(me, half), special);
  copy_panel(panel_bitmap, target, back_buffer, panel_x, panel_y);
}

// ---- the stat box --------------------------------------------------------------------

int QYXDisplay::playerstats(BITMAP* target) {
  FunctionTrace trace("playerstats");
  redraw_panel(target);
  // The frame tick redraws the panel every 300 ms; a frame is due only when
  // that changed a pixel of it.
  const uint64_t drawn = panel_hash();
  // Comparing against the hash last shown keeps an unchanged panel from asking for a frame on
  // every tick.
  if (drawn != panel_shown_hash) request_frame();
  panel_shown_hash = drawn;
  return 0;
}

uint64_t QYXDisplay::panel_hash() const {
  // With no panel bitmap the hash is 0.
  if (!panel_bitmap) return 0;
  // Bytes per row are width times bytes per pixel rounded up, e.g. 200 pixels at 15-bit depth
  // gives 200 * ((15+7)/8) = 400; only these bytes are read from each line pointer.
  const size_t row_bytes = static_cast<size_t>(panel_bitmap->w) *
                           static_cast<size_t>((bitmap_color_depth(panel_bitmap) + 7) / 8);
  uint64_t h = 0;
  for (int y = 0; y < panel_bitmap->h; ++y) {
    const std::string_view row(reinterpret_cast<const char*>(panel_bitmap->line[y]), row_bytes);
    // Multiplying the running hash before adding each row makes the result depend on row order, so
    // two rows trading places still changes it.
    h = h * 1099511628211ull + std::hash<std::string_view>{}(row);
  }
  return h;
}

void QYXDisplay::redraw_panel(BITMAP* target) {
  // Session settings are the base; the display's own options and held-item flags override them
  // before the sheet is computed.
  SheetSettings s = sheet_settings_from_session();
  s.levels_per_remort = levels_per_remort;
  s.show_age = show_age != 0;
  s.show_class_skills = show_class_skills != 0;
  s.show_skill_total = show_skill_total != 0;
  // The frame tick looks for the two items in the pack every 3 s.
  s.time_item_held = carries_light_item;
  s.location_item_held = carries_sight_item;
  s.attack_damage.assign(damage_history.damage.begin(), damage_history.damage.end());
  s.attack_interval_ms.assign(damage_history.gaps_ms.begin(), damage_history.gaps_ms.end());

  // The sheet state is computed and stored before any early return, so status_letters, xp_percent
  // and level_up_shown stay current even while the panel is not drawn.
  const SheetState st = compute_sheet_state(me, s, level_up_shown != 0);
  status_letters = st.status_letters;
  xp_percent = st.xp_percent;
  level_up_shown = st.level_up_shown ? 1 : 0;
  // A non-zero curr_display means another display is up, and the panel is not drawn.
  if (curr_display != 0 || panel_bitmap == nullptr || main_font == nullptr) return;

  // Page 0 and any unlisted number fall through to the character sheet; pages 3 and 4 both draw
  // spells, with statbox_page passed on to the builder.
  switch (statbox_page) {
    case 1: draw_equipment_page(target); return;
    case 2: draw_skills_page(target); return;
    case 3:
    case 4: draw_spells_page(target); return;
    case 5:
    case 6: draw_keybinds_page(statbox_page - 4, target); return;
    default: break;
  }
  const CharacterSheet sheet = build_character_sheet(me, s, st);
  // The names font falls back to the main font when it is not loaded.
  const PanelFonts fonts{main_font, names_font ? names_font : main_font};
  draw_character_sheet(panel_bitmap, fonts, rgb_of(box_colour), sheet, special,
                       [this](BITMAP* cell) {
                         // The sheet's picture cell is filled with the picture of the item made
                         // from the player's code.
                         draw_item_picture(Item(me.code), cell, 0, 0, false);
                       });
  copy_panel(panel_bitmap, target, back_buffer, panel_x, panel_y);
}

void QYXDisplay::cycle_statbox_page(bool backwards) {
  // The number of spells the player knows is passed to the shared cycle function along with the
  // current page.
  statbox_page = ::cycle_statbox_page(statbox_page, backwards, static_cast<int>(known_spell_list(me).size()));
}

// ---- the list entry under the mouse --------------------------------------------

ItemListEl* QYXDisplay::list_node_under_mouse() const {
  // No entry is under the mouse unless a list is shown, the mouse option is on, the mouse is shown
  // and it is over the panel.
  if (list_shown == nullptr || !options.get(OPT_MOUSE) || !mouse_shown || !mouse_over_panel())
    return nullptr;
  return list_row_node(list_state, list_shown, panel_row_at_mouse());
}

Item QYXDisplay::get_item_under_mouse() const { return list_item_under_mouse(list_node_under_mouse()); }

Item QYXDisplay::get_selected_item() const {
  // Item(0L) is returned when no list is shown.
  return list_shown ? list_selected_item(list_state, list_shown, list_node_under_mouse()) : Item(0L);
}

bool QYXDisplay::has_selected_item() const {
  return list_shown && list_selected_node(list_state, list_shown, list_node_under_mouse()) != nullptr;
}

// Spell colours as the list rows keep them (0xRRGGBB).
int QYXDisplay::school_rgb(int spell) const { return pack_rgb(::school_colour(spell)); }

int QYXDisplay::item_rgb(const Item& item) const {
  // Same colour rule as item_text_colour, but packed as 0xRRGGBB instead of a screen colour.
  return pack_rgb(::item_text_colour(item, me.get_health(HN_DETECT_TRAPS) != 0));
}

// ---- the aux box, for scripts ------------------------------------------------------

