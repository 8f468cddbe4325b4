// GAMEOVER: win or loss by the elapsed time; a win goes onto the board and into SYS.CFG.
#include "drill/gameover.h"

#include <array>

#include "console/number_text.h"
#include "drill/winner_line.h"
#include "state/settings_file.h"
#include "toolkit/fields.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr std::array<const char*, 5> kBoard = {"SV_NAME1", "SV_NAME2", "SV_NAME3", "SV_NAME4", "SV_NAME5"};

// The elapsed time as whole minutes (hours included) and the seconds past them.
struct Elapsed {
  double minutes = 0;
  double seconds = 0;
};

Elapsed readElapsed(const std::string& clock) {
  auto field = [&](std::size_t at) { return textToNumber(clock.size() > at ? clock.substr(at) : ""); };
  return {60 * field(0) + field(3), field(6)};
}

// Drops the oldest line and moves the others down one place; the top becomes 15 blanks.
void shiftBoard(ProgramState& state) {
  for (std::size_t i = kBoard.size() - 1; i > 0; --i) {
    if (const Value* above = state.find(kBoard[i - 1]))
      state.set(kBoard[i], *above);
    else
      state.erase(kBoard[i]);
  }
  state.setText(kBoard[0], std::string(15, ' '));
}

WinnerFields winnerFields(const ProgramState& s, const std::string& nowTime) {
  return {s.text("TFUNC"),   s.number("TPROB"),  s.number("TMIN"), s.number("TAFROM"),
          s.number("TATO"),  s.number("TBFROM"), s.number("TBTO"), nowTime};
}

void win(Context& ctx, const std::string& nowTime) {
  Console& con = ctx.con;
  shiftBoard(ctx.state);
  con.writeText(17, 25, "YOU WIN A " + ctx.state.text("TPRIZ"));
  con.writeText(19, 25, "ENTER NAME: ");
  addField(con, 19, 37, bindState(ctx.state, kBoard[0]));
  runFields(con, ctx.calls);
  clearFields(con);
  ctx.state.setText(kBoard[0], winnerLine(ctx.state.text(kBoard[0]), winnerFields(ctx.state, nowTime)));
  savevars(ctx, "SYS.CFG", "SV*");
}

// Within the last minute only the seconds count; past it, the whole minutes over as well.
std::string lossMessage(double minutesOver, double seconds) {
  std::string text = "YOU LOST BY ";
  if (minutesOver == 1)
    text += "1 MINUTE AND ";
  else if (minutesOver != 0)
    text += numberText(minutesOver) + " MINUTES AND ";
  return text + numberText(seconds) + " SECONDS.";
}

void lose(Context& ctx, const Elapsed& elapsed, double tmin) {
  Console& con = ctx.con;
  double minutesOver = elapsed.minutes - tmin;
  if (minutesOver != 0) con.writeText(16, 35, "SORRY");
  con.writeText(17, 22, lossMessage(minutesOver, elapsed.seconds));
  con.writeText(19, 25, "Press any key to continue");
  con.keyWait();
}

}  // namespace

bool gameover(Context& ctx, const std::string& nowTime, std::source_location from) {
  ProcGuard proc(ctx.calls, "GAMEOVER", from);
  Console& con = ctx.con;
  con.clearKeys();
  useColour(ctx, "C_4BOX");
  con.clearArea(9, 11, 15, 65);
  openWindow(ctx, 15, 20, 20, 60, "C_1BOX", "DOUBLE");
  Elapsed elapsed = readElapsed(nowTime);
  double tmin = ctx.state.number("TMIN");
  const bool won = elapsed.minutes < tmin || (elapsed.minutes == tmin && elapsed.seconds == 0);
  if (won)
    win(ctx, nowTime);
  else
    lose(ctx, elapsed, tmin);
  return won;
}

}  // namespace qz
