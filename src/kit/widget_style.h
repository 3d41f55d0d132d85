#pragma once
// The look of the kit's controls and labels in one table: sizes and offsets in logical pixels,
// spring constants, alphas and colours. widgets.cpp and labels.cpp read every number they draw
// with from kWidgetStyle and write none of their own; a control's geometry rules (how the parts
// follow from these numbers) stay in its function.
//
// The table is a constant: there is no theme switching and nothing writes it while the program
// runs.
#include <cstdint>

#include "kit/colors.h"

namespace kavix {

struct SpringStyle {
  float stiffness = 0;  // k
  float damping = 0;    // c
};

struct LabelFont {
  std::uint32_t font = 0;  // 0 Geist, 1 Geist semi, 2 Geist Mono, 3 Geist Mono Bold
  float size = 0;          // px
  float tracking = 0;      // em of extra advance per glyph
};

struct ButtonStyle {
  SpringStyle hover{260, 18};
  float grow = 0.03f;                    // fraction larger at full hover
  float lift = 2;                        // px raised at full hover
  LabelFont label{1, 16, -0.01f};        // centred; baseline half the size times cap below the middle
  Color solid_fill = kTextPrimary;       // solid button body
  Color solid_label = kBackground;
  float glow_inset = 16;                 // the soft light under a solid button: left and top inset, px
  float glow_narrow = 32;                // ... its width less than the button's, px
  float glow_short = 8;                  // ... its height less than the button's, px
  float glow_alpha = 0.2f;               // ... at full hover
  float glow_blur = 18;                  // px
  Color ghost_fill = kWhite;
  float ghost_fill_alpha = 0.06f;        // at rest
  float ghost_fill_hover_alpha = 0.04f;  // added at full hover
  float ghost_hairline_alpha = 0.12f;
  Color ghost_label = kTextPrimary;
  float sound_min_alpha = 0.5f;          // a press plays the tick only above this alpha
};

struct CardStyle {
  SpringStyle hover{260, 18};
  float lift = 2;                    // px raised at full hover
  float radius = 18;                 // outer corner radius, px (the fill uses radius − 1)
  Color border = kWhite;
  float border_alpha = 0.07f;        // at rest
  float border_hover_alpha = 0.05f;  // added at full hover
  Color fill = kCardFill;
};

struct SegmentedStyle {
  SpringStyle highlight{170, 16};     // the highlight's left edge and width
  LabelFont label{0, 13.5f, 0};
  float height = 36;                  // px; the labels sit on its middle
  float inset = 3;                    // px between the outline and the items
  float gap = 2;                      // px between items
  float item_padding = 28;            // px added to each label's width (the whole width without a measurer)
  Color outline = kWhite;
  float fill_alpha = 0.04f;
  float hairline_alpha = 0.12f;
  Color highlight_fill = kTextPrimary;
  Color label_hovered = kTextPrimary;
  Color label_rest = kTextMuted;
  Color label_covered = kBackground;  // what a label becomes as the highlight slides under it
};

struct SliderStyle {
  SpringStyle knob{400, 34};    // knob position
  SpringStyle growth{260, 18};  // knob growth while hovered or dragged
  float reach_x = 8;            // px of hit area beyond either end
  float reach_y = 14;           // px of hit area above and below the line
  float track_thickness = 2;    // px
  Color track = kWhite;
  float track_alpha = 0.12f;
  Color filled = kTextPrimary;  // the track left of the knob, and the knob
  float knob_radius = 6;        // px at rest
  float knob_growth = 2;        // px added while hovered or dragged
};

struct ToggleStyle {
  SpringStyle knob{260, 20};
  float width = 46;              // px, the track
  float height = 26;
  float reach_left = 6;          // px of hit area left of the track
  float reach_right = 6;         // px of hit area right of the track
  float reach_y = 19;            // px of hit area above and below the middle line
  Color track_off = kWhite;      // the track's colour runs from off to on with the knob
  Color track_on = kAccent;
  float track_alpha_off = 0.1f;  // the track's alpha off; 1 on
  float knob_radius = 10;        // px
  float knob_inset = 13;         // px from the track's left end to the knob's centre when off
  float knob_travel = 20;        // px the knob moves from off to on
  Color knob_color = kTextPrimary;
};

struct LabelStyle {
  float fill_alpha = 0.14f;      // pill and chip: the tinted fill
  float stroke_alpha = 0.45f;    // pill, chip and tag: the 1 px outline
  LabelFont pill{1, 15.5f, -0.01f};
  float pill_height = 32;
  float pill_pad = 16;           // px before the label without a marker, and after it always
  float pill_marker_pad = 34;    // px before the label with a marker
  float pill_marker_x = 18;      // px from the left end to the marker's centre
  float pill_marker_size = 6;
  float pill_text_mix = 0.45f;   // the label moves this far toward the primary text colour
  Color pill_text_toward = kTextPrimary;
  LabelFont chip{3, 11, 0.08f};  // upper case
  float chip_height = 24;
  float chip_pad = 11;           // px on either side of the label
  LabelFont tag{2, 10.5f, 0.1f};
  float tag_height = 22;
  float tag_pad = 7;             // px on either side of the label
  float tag_radius = 6;
};

struct WidgetStyle {
  ButtonStyle button;
  CardStyle card;
  SegmentedStyle segmented;
  SliderStyle slider;
  ToggleStyle toggle;
  LabelStyle label;
};

inline constexpr WidgetStyle kWidgetStyle{};

}  // namespace kavix
