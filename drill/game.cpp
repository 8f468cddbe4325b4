// SPDX-License-Identifier: GPL-3.0-or-later
// MAKERAND: the unlimited and the prize drill game, problem by problem and attempt by attempt.
#include "drill/game.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/number_text.h"
#include "drill/clock_strings.h"
#include "drill/fact_chooser.h"
#include "drill/game_status.h"
#include "drill/gameover.h"
#include "drill/operands.h"
#include "state/answer_record.h"
#include "state/catalogue.h"
#include "state/fact_judgement.h"
#include "state/game_history.h"
#include "state/tricky_facts.h"
#include "toolkit/key_hints.h"
#include "toolkit/fields.h"
#include "toolkit/interaction.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr int kAttemptsBeforeReveal = 3;

// The game state of one call of MAKERAND.
struct Game {
  explicit Game(const ActivityParameters& p) : params(p) {}
  const ActivityParameters& params;
  Operands operands;         // NUMA, NUMB and the expected answer NUMC
  double problemNumber = 0;  // PROBNUMB
  int attempt = 1;           // ATTEMPT
  std::string answer;        // ANSWER, four characters
  PrizeStatus status;
  GameRecord record;         // what HISTORY.CSV keeps of the game
  double startSeconds = 0;   // the clock when the game started
  long answers = 0;          // answers given to the current problem
  double askedSeconds = 0;   // the clock when the answer field opened
  std::optional<FactChooser> chooser;  // practice with tricky facts brought back
};

// The game starts now: the prize game's clock, or the practice game's first problem.
void startGameClock(Context& ctx, Game& game) {
  game.record.started = ctx.con.clock().localTime();
  game.startSeconds = ctx.con.seconds();
}

// Seconds on the clock since `since`, across midnight.
double secondsSince(Context& ctx, double since) { return std::fmod(ctx.con.seconds() - since + 86400.0, 86400.0); }

// Whole seconds since the game started.
long secondsPlayed(Context& ctx, const Game& game) { return static_cast<long>(secondsSince(ctx, game.startSeconds)); }

// Adds the answer just given to ANSWERS.CSV; returns what it added.
AnswerRecord recordAnswerGiven(Context& ctx, Game& game, Verdict verdict) {
  std::string typed = game.answer;
  typed.erase(typed.find_last_not_of(' ') + 1);
  typed.erase(0, typed.find_first_not_of(' '));
  const Operands& op = game.operands;
  const AnswerRecord answer{game.record.started, static_cast<long>(game.problemNumber), game.record.operation, op.first,
                            op.second, op.answer, cp437ToUtf8(typed), ++game.answers, verdict,
                            std::lround(secondsSince(ctx, game.askedSeconds) * 1000)};
  recordAnswer(ctx, answer);
  return answer;
}

// The winner's name as typed (the first 15 characters of the board's top line), as UTF-8.
std::string winnerName(const ProgramState& state) {
  std::string name = state.text(kWinnersBoard[0]).substr(0, 15);
  name.erase(name.find_last_not_of(' ') + 1);
  return cp437ToUtf8(name);
}

void writeAt(Context& ctx, int row, int col, double number) { ctx.con.writeText(row, col, numberText(number)); }

// The prize and the conditions; a key starts the clock.
void preamble(Context& ctx, Game& game) {
  Console& con = ctx.con;
  const ActivityParameters& p = game.params;
  prepareLowerBackground(ctx);
  con.clearArea(8, 0, kLastRow, kLastCol);
  openWindow(ctx, 12, 10, 20, 69, ColourSlot::kBox4, FrameStyle::kSingle);
  con.writeText(13, 12, "PRIZE YOU WILL BE COMPETING FOR: ");
  con.writeText(15, 12, "NUMBER OF MINUTES TO FINISH: ");
  con.writeText(17, 12, "NUMBER OF PROBLEMS TO ANSWER: ");
  con.writeText(19, 12, "NUMBER RANGE:    FIRST:   -      SECOND:   -");
  useColour(ctx, ColourSlot::kBox6);
  con.writeText(13, 45, p.prize);
  writeAt(ctx, 15, 41, p.minutes);
  writeAt(ctx, 17, 42, p.problems);
  writeAt(ctx, 19, 36, p.aFrom);
  writeAt(ctx, 19, 39, p.aTo);
  writeAt(ctx, 19, 53, p.bFrom);
  writeAt(ctx, 19, 56, p.bTo);
  openWindow(ctx, 21, 28, 23, 53, ColourSlot::kBox2, FrameStyle::kSingle);
  con.writeText(22, 30, "Press any key to begin");
  con.keyWait();
  game.status.startTime = con.timeOfDay();
  startGameClock(ctx, game);
}

// The problem window, and in a prize game the gauge box that sits on its top border.
void setUp(Context& ctx, Game& game) {
  Console& con = ctx.con;
  prepareLowerBackground(ctx);
  drawHelpExitHints(ctx);
  game.operands = {};
  game.problemNumber = 0;
  game.status.timeBoxOpen = false;
  openWindow(ctx, 8, 5, 18, 70, ColourSlot::kBox4, FrameStyle::kDouble);
  if (game.params.prizeGame) {
    con.writeText(6, 36, "\xC9\xCD\xBB");
    con.writeText(7, 36, "\xBA \xBA");
    con.writeText(8, 36, "\xCA\xCD\xCA");
  }
  game.status.alarmSounded = false;
}

// A problem as shown: first number, sign, second number, then " = ".
std::string problemText(const Game& game, const Operands& op) {
  return numberText(op.first) + " " + game.params.sign + " " + numberText(op.second) + " = ";
}

// Shows the problem and runs the four-character answer field; false after Esc.
bool askAnswer(Context& ctx, Game& game) {
  Console& con = ctx.con;
  game.answer = std::string(4, ' ');
  useColour(ctx, ColourSlot::kBox4);
  const std::string problem = problemText(game, game.operands);
  con.writeText(10, 28, problem + std::string(9, ' '));
  game.askedSeconds = con.seconds();
  addField(ctx, 10, 29 + static_cast<int>(problem.size()), bindText("ANSWER", game.answer));
  runFields(ctx);
  clearFields(ctx);
  return con.lastKey() != keys::kEsc;
}

// Clears the message area and opens a one-line message window in the given colour field.
void message(Context& ctx, int left, int right, ColourSlot slot, int col, const std::string& text) {
  useColour(ctx, ColourSlot::kBox4);
  ctx.con.clearArea(12, 18, 15, 65);
  openWindow(ctx, 12, left, 14, right, slot, FrameStyle::kSingle);
  ctx.con.writeText(13, col, text);
}

// Shows the expected answer over the game and puts screen and key-hint bar back after a key.
void reveal(Context& ctx, double expected) {
  Console& con = ctx.con;
  useColour(ctx, ColourSlot::kBox4);
  con.clearArea(12, 18, 15, 65);
  ScreenKeeper screen(con);
  drawExitHint(ctx);
  openWindow(ctx, 16, 21, 20, 60, ColourSlot::kBox3, FrameStyle::kSingle);
  con.writeText(17, 28, "CORRECT ANSWER IS: " + numberText(expected));
  con.writeText(19, 28, "Press any key to continue");
  con.keyWait();
}

// After a revealed answer: the field stays until the child has typed the right answer; false after Esc.
bool typeRevealedAnswer(Context& ctx, Game& game) {
  for (;;) {
    if (!askAnswer(ctx, game)) return false;
    const double given = textToNumber(game.answer);
    if (given == game.operands.answer) {
      message(ctx, 18, 33, ColourSlot::kBox2, 20, "THAT'S RIGHT");
      return true;
    }
    message(ctx, 48, 63, ColourSlot::kError, 50, numberText(given) + " IS WRONG");
  }
}

// How practice went: problems done, the share right at the first try and the facts to work
// on next time; a key closes it.
void showSummary(Context& ctx, const Game& game) {
  Console& con = ctx.con;
  const GameRecord& r = game.record;
  const long share =
      r.answered == 0 ? 0 : std::lround(100.0 * static_cast<double>(r.firstTry) / static_cast<double>(r.answered));
  const std::vector<Operands> facts = game.chooser->factsToWorkOn();
  drawExitHint(ctx);
  openWindow(ctx, 9, 18, 19, 61, ColourSlot::kBox3, FrameStyle::kSingle);
  con.writeText(10, 21, "PRACTICE IS OVER");
  con.writeText(11, 21, "PROBLEMS DONE: " + std::to_string(r.answered));
  con.writeText(12, 21, "RIGHT AT THE FIRST TRY: " + std::to_string(share) + "%");
  con.writeText(14, 21, facts.empty() ? "NO FACTS TO WORK ON. WELL DONE!" : "FACTS TO WORK ON NEXT TIME:");
  for (std::size_t i = 0; i < facts.size(); ++i)  // "7 x 8 = 56"
    con.writeText(15 + static_cast<int>(i), 23, problemText(game, facts[i]) + numberText(facts[i].answer));
  con.writeText(18, 21, "Press any key to continue");
  con.keyWait();
}

enum class Turn { kNextProblem, kSameProblem, kGameOver };

// Esc in the answer field: the game ends without a result.
Turn leaveGame(Context& ctx, Game& game) {
  game.record.result = GameResult::kEsc;
  game.record.seconds = secondsPlayed(ctx, game);
  return Turn::kGameOver;
}

// One attempt at the current problem: refresh, answer, judgement.
Turn attempt(Context& ctx, Game& game) {
  GameRecord& record = game.record;
  if (game.params.prizeGame) {
    refreshStatus(ctx, game.params, game.status, game.problemNumber);
    if (game.problemNumber == game.params.problems + 1) {
      const bool won = judgePrizeGame(ctx, game.params, game.status.nowTime);
      record.result = won ? GameResult::kWon : GameResult::kLost;
      record.seconds = static_cast<long>(secondsOfDay(game.status.nowTime));
      if (won) record.winner = winnerName(ctx.state);
      return Turn::kGameOver;
    }
  }
  if (!askAnswer(ctx, game)) return leaveGame(ctx, game);
  double given = textToNumber(game.answer);
  const bool right = given == game.operands.answer;
  const bool revealing = !right && game.attempt == kAttemptsBeforeReveal && !game.params.prizeGame;
  const AnswerRecord answer =
      recordAnswerGiven(ctx, game, right ? Verdict::kRight : revealing ? Verdict::kRevealed : Verdict::kWrong);
  if (game.chooser && answer.attempt == 1) game.chooser->showed(showingOf(answer, kFluentSeconds));
  if (right) {
    message(ctx, 18, 33, ColourSlot::kBox2, 20, "THAT'S RIGHT");
    ++record.answered;
    if (game.attempt == 1) ++record.firstTry;
    return Turn::kNextProblem;
  }
  message(ctx, 48, 63, ColourSlot::kError, 50, numberText(given) + " IS WRONG");
  ++record.wrong;
  if (game.attempt < kAttemptsBeforeReveal) {
    ++game.attempt;
    return Turn::kSameProblem;
  }
  if (game.params.prizeGame) return Turn::kSameProblem;
  reveal(ctx, game.operands.answer);
  ++record.answered;
  ++record.revealed;
  if (game.chooser && !typeRevealedAnswer(ctx, game)) return leaveGame(ctx, game);
  return Turn::kNextProblem;
}

// Problems until Esc, or until the prize game's last problem has been answered.
void play(Context& ctx, Game& game) {
  for (;;) {
    ++game.problemNumber;
    game.attempt = 1;
    game.answers = 0;
    game.operands = game.chooser ? game.chooser->next(static_cast<long>(game.problemNumber), ctx.con.seconds())
                                 : drawOperands(ctx.con, game.params);
    Turn turn;
    do {
      turn = attempt(ctx, game);
    } while (turn == Turn::kSameProblem);
    if (turn == Turn::kGameOver) return;
  }
}

// The record of a game of the chosen operation over the activity's ranges, before play.
GameRecord recordOf(const ActivityParameters& p) {
  GameRecord record;
  record.operation = static_cast<int>(p.operation);
  record.mode = p.prizeGame ? GameMode::kPrize : GameMode::kPractice;
  record.aFrom = p.aFrom;
  record.aTo = p.aTo;
  record.bFrom = p.bFrom;
  record.bTo = p.bTo;
  return record;
}

}  // namespace

void playDrillGame(Context& ctx, const ActivityParameters& params, std::source_location from) {
  ProcGuard proc(ctx.calls, "MAKERAND", from);
  ColourKeeper colour(ctx.con);
  Game game(params);
  game.record = recordOf(params);
  if (params.prizeGame) preamble(ctx, game);
  setUp(ctx, game);
  if (!game.params.prizeGame) {
    startGameClock(ctx, game);
    if (trickyFactsOn(ctx.files))
      game.chooser =
          FactChooser::forActivity(params, recordedShowings(ctx, game.record.operation, kFluentSeconds));
  }
  play(ctx, game);
  recordGame(ctx, game.record);
  if (game.chooser && game.record.result == GameResult::kEsc) showSummary(ctx, game);
}

}  // namespace qz
