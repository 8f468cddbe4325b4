// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a first run leaves, for tests that start from an installed program.
#pragma once

#include "state/catalogue.h"
#include "state/program_state.h"

namespace qz::test {

// Every default, a colour display (SV_MONO "N") and no printer (SV_PRINT "N").
inline ProgramState installedSettings() {
  ProgramState state;
  assignDefaults(state);
  state.setText("SV_MONO", "N");
  state.setText("SV_PRINT", "N");
  return state;
}

}  // namespace qz::test
