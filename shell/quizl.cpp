// QUIZL: start-up as far as the first screen (the menus follow in later work).
#include "shell/quizl.h"

#include "screen/scheme.h"

namespace qz {

void quizl(Context& ctx) {
  ProcGuard proc(ctx.calls, "QUIZL", std::source_location::current());
  ctx.con.clearScreen();
  ctx.state.setText("SV_MONO", ctx.con.colourDisplay() ? "N" : "Y");
  setupScheme(ctx);
  ctx.con.keyWait(0);
  ctx.con.quit(0);
}

}  // namespace qz
