// SPDX-License-Identifier: GPL-3.0-or-later
// WINDOW: the exploding window with its shadow, and CFILL, the shadow's recolouring.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"
#include "toolkit/scheme.h"

namespace qz {

// Opens a window: grows a frame from the centre to the rectangle, laying a shadow at
// each pass; ends with the rectangle blank in the window colour, framed, shadowed, the colour setting as before and the output position inside the
// top-left corner.
void window(Context& ctx, int top, int left, int bottom, int right, std::string_view colours,
            FrameStyle frame);

// Makes a colour field the colour setting and opens a window in it, so that the text
// written into the window next has the window's colours.
void openWindow(Context& ctx, int top, int left, int bottom, int right, ColourSlot slot, FrameStyle frame);

// CFILL: recolours a rectangle given as five codes: row+1, column+1, rows, columns, attribute.
void recolourByCodes(Console& con, std::string_view codes);

}  // namespace qz
