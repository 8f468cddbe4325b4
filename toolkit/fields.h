// SPDX-License-Identifier: GPL-3.0-or-later
// Field entry over GETLIST: fields with pictures and validity conditions.
#pragma once

#include <functional>
#include <string>

#include "console/binding.h"
#include "state/context.h"

namespace qz {

// A validity condition; it may read console.lastKey() (5 Up, 13 Enter, 23 Ctrl+W).
using Validity = std::function<bool()>;

// Appends a field to GETLIST and shows the variable's value through the picture in the
// unselected colour. Pictures: "" (text), "@A!", "@K", "99", "999".
void addField(Context& ctx, int row, int col, Binding variable, std::string picture = {}, Validity valid = {});

// Runs field entry over GETLIST; the last key tells how it ended (27 after Esc). Hot keys
// receive the help topic and the field's variable. The caller empties GETLIST afterwards
// with clearFields.
void runFields(Context& ctx, HelpTopic topic = HelpTopic::kGeneral);

// Empties GETLIST.
void clearFields(Context& ctx);

}  // namespace qz
