// Field entry over GETLIST: fields with pictures and validity conditions.
#pragma once

#include <functional>
#include <source_location>
#include <string>

#include "console/binding.h"
#include "console/call_chain.h"
#include "console/console.h"

namespace qz {

// A validity condition; it may read console.lastKey() (5 Up, 13 Enter, 23 Ctrl+W).
using Validity = std::function<bool()>;

// Appends a field to GETLIST and shows the variable's value through the picture in the
// unselected colour. Pictures: "" (text), "@A!", "@K", "99", "999".
void addField(Console& console, int row, int col, Binding variable, std::string picture = {},
              Validity valid = {});

// Runs field entry over GETLIST; the last key tells how it ended (27 after Esc).
// The caller empties GETLIST afterwards with clearFields.
void runFields(Console& console, CallChain& chain, std::source_location from = std::source_location::current());

// Empties GETLIST.
void clearFields(Console& console);

}  // namespace qz
