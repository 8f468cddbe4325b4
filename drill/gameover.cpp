// SPDX-License-Identifier: GPL-3.0-or-later
// GAMEOVER: win or loss by the elapsed time; a win goes onto the board and into SYS.CFG.
#include "drill/gameover.h"

#include "console/number_text.h"
#include "drill/winner_line.h"
#include "state/catalogue.h"
#include "state/settings_file.h"
#include "toolkit/fields.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

// The elapsed time as whole minutes (hours included) and the seconds past them.
struct Elapsed {
  double minutes = 0;
  double seconds = 0;
};

// Reads the hours at offset 0, the minutes at 3 and the seconds at 6, and folds the hours into the
// minutes: "01:05:30" gives 65 minutes and 30 seconds. A field past the end of a short string is
// read from an empty text.
Elapsed readElapsed(const std::string& clock) {
  auto field = [&](std::size_t at) { return textToNumber(clock.size() > at ? clock.substr(at) : ""); };
  return {60 * field(0) + field(3), field(6)};
}

WinnerFields winnerFields(const ActivityParameters& p, const std::string& nowTime) {
  return {p.category, p.problems, p.minutes, p.aFrom, p.aTo, p.bFrom, p.bTo, nowTime};
}

void win(Context& ctx, const ActivityParameters& params, const std::string& nowTime) {
  Console& con = ctx.con;
  // The name of the top board entry is taken before the shift, so that after the older lines move
  // down the name field edits the freed top slot.
  const char* newest = kWinnersBoard[0];
  shiftWinnersBoard(ctx.state);
  con.writeText(17, 25, "YOU WIN A " + params.prize);
  con.writeText(19, 25, "ENTER NAME: ");
  addField(ctx, 19, 37, bindState(ctx.state, newest));
  runFields(ctx);
  clearFields(ctx);
  // The field stored only the typed name; it is read back and replaced by the full fixed-width
  // winner line.
  const std::string line = winnerLine(ctx.state.text(newest), winnerFields(params, nowTime));
  ctx.state.setText(newest, line);
  saveWinner(ctx, kSettingsFileName, line);
}

// Within the last minute only the seconds count; past it, the whole minutes over as well.
std::string lossMessage(double minutesOver, double seconds) {
  std::string text = "YOU LOST BY ";
  // A whole minute or more over adds the minutes to the message. With 5 minutes allowed, 07:10
  // gives "2 MINUTES AND 10 SECONDS", while 05:20 (0 over) gives only "20 SECONDS".
  if (minutesOver == 1)
    text += "1 MINUTE AND ";
  else if (minutesOver != 0)
    text += numberText(minutesOver) + " MINUTES AND ";
  return text + numberText(seconds) + " SECONDS.";
}

void lose(Context& ctx, const Elapsed& elapsed, double minutesAllowed) {
  Console& con = ctx.con;
  double minutesOver = elapsed.minutes - minutesAllowed;
  // SORRY appears only when the overrun reaches a whole minute.
  if (minutesOver != 0) con.writeText(16, 35, "SORRY");
  con.writeText(17, 22, lossMessage(minutesOver, elapsed.seconds));
  con.writeText(19, 25, "Press any key to continue");
  con.keyWait();
}

}  // namespace

bool judgePrizeGame(Context& ctx, const ActivityParameters& params, const std::string& nowTime,
              std::source_location from) {
  ProcGuard proc(ctx.calls, "GAMEOVER", from);
  Console& con = ctx.con;
  con.clearKeys();
  useColour(ctx, ColourSlot::kBox4);
  con.clearArea(9, 11, 15, 65);
  openWindow(ctx, 15, 20, 20, 60, ColourSlot::kBox1, FrameStyle::kDouble);
  Elapsed elapsed = readElapsed(nowTime);
  const double minutes = params.minutes;
  // The game is won under the allowed minutes, or exactly on them with no seconds past. With 5
  // allowed, 04:59 and 05:00 win and 05:01 loses.
  const bool won = elapsed.minutes < minutes || (elapsed.minutes == minutes && elapsed.seconds == 0);
  if (won)
    win(ctx, params, nowTime);
  else
    lose(ctx, elapsed, minutes);
  return won;
}

}  // namespace qz
