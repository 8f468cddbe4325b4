// MAINTAIN: the utilities menu (support page and printing, number-defaults editor).
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

void maintain(Context& ctx, std::source_location from = std::source_location::current());

class Printer;
// The same with the printer the manual goes to (the one above uses the user's printer).
void maintain(Context& ctx, Printer& printer, std::source_location from = std::source_location::current());

}  // namespace qz
