// SPDX-License-Identifier: GPL-3.0-or-later
// The 67 settings: range bounds, problem counts, minutes, prizes, winners board, display, printer.
#include "state/catalogue.h"

#include <algorithm>

namespace qz {
namespace {

Setting number(std::string name, double firstRunDefault) {
  // Number settings store their default in ProgramState's number form, so a default compares equal
  // to a value set the usual way.
  return {std::move(name), SettingType::kNumber, Value{ProgramState::numberValue(firstRunDefault)}};
}

Setting text(std::string name, std::optional<std::string> firstRunDefault) {
  // With no default, firstRunDefault stays empty and both assign functions pass the setting by.
  std::optional<Value> value;
  if (firstRunDefault) value = Value{*firstRunDefault};
  return {std::move(name), SettingType::kText, std::move(value)};
}

std::vector<Setting> buildCatalogue() {
  // Gives 6 ranges x 4 operations x 2 ends = 48 settings, plus 4 x 3 prize settings, 5 board lines
  // and 2 display/printer ones, 67 in all.
  std::vector<Setting> all;
  // A, C, E: first numbers; B, D, F: second numbers, whose lowest divisor is 1.
  for (char range : std::string_view("ABCDEF")) {
    // Odd offsets are second numbers: 'D' - 'A' = 3, so SV_DDIVFRO defaults to 1 while SV_CDIVFRO
    // defaults to 0.
    const bool secondNumber = (range - 'A') % 2 == 1;
    for (std::string_view op : kOperationCodes) {
      all.push_back(number(rangeSettingName(range, op, RangeEnd::kFrom), secondNumber && op == "DIV" ? 1 : 0));
      all.push_back(number(rangeSettingName(range, op, RangeEnd::kTo), 12));
    }
  }
  // Padded to 20 characters each and taken by index, so their order must match kOperationCodes.
  const std::array<const char*, 4> prizes = {"EXTRA HOUR OF TV    ", "NEW DRESS FOR DOLL  ", "CHOCOLATE MILK SHAKE",
                                             "BANANA SPLIT        "};
  for (std::size_t i = 0; i < kOperationCodes.size(); ++i) {
    all.push_back(number(prizeSettingName(kOperationCodes[i], "PROB"), 100));
    all.push_back(number(prizeSettingName(kOperationCodes[i], "MIN"), 5));
    all.push_back(text(prizeSettingName(kOperationCodes[i], "PRIZ"), prizes[i]));
  }
  for (const char* line : kWinnersBoard) all.push_back(text(line, "NONE YET       "));
  all.push_back(text("SV_MONO", std::nullopt));
  all.push_back(text("SV_PRINT", std::nullopt));
  // findSetting's binary search depends on this byte-order sort.
  std::sort(all.begin(), all.end(), [](const Setting& a, const Setting& b) { return a.name < b.name; });
  return all;
}

}  // namespace

std::string rangeSettingName(char rangeLetter, std::string_view operationCode, RangeEnd end) {
  return "SV_" + std::string(1, rangeLetter) + std::string(operationCode) + (end == RangeEnd::kFrom ? "FRO" : "TO");
}

std::string prizeSettingName(std::string_view operationCode, std::string_view what) {
  return "SV_" + std::string(operationCode) + std::string(what);
}

const std::vector<Setting>& settingsCatalogue() {
  // Built once on the first call and shared by every later one.
  static const std::vector<Setting> catalogue = buildCatalogue();
  return catalogue;
}

const Setting* findSetting(std::string_view name) {
  // The key is compared with catalogue names as stored, so it must be in the same form.
  const std::string key = ProgramState::key(name);
  const auto& all = settingsCatalogue();
  auto found = std::lower_bound(all.begin(), all.end(), key,
                                [](const Setting& s, const std::string& k) { return s.name < k; });
  // lower_bound gives the first name not less than the key; only an exact match counts.
  return found != all.end() && found->name == key ? &*found : nullptr;
}

void assignDefaults(ProgramState& state) {
  for (const Setting& setting : settingsCatalogue())
    if (setting.firstRunDefault) state.set(setting.name, *setting.firstRunDefault);
}

void assignMissingDefaults(ProgramState& state) {
  for (const Setting& setting : settingsCatalogue())
    if (setting.firstRunDefault && !state.has(setting.name)) state.set(setting.name, *setting.firstRunDefault);
}

void shiftWinnersBoard(ProgramState& state) {
  // Working from the bottom copies each line before it is overwritten: i = 4 sets SV_NAME5 from
  // SV_NAME4, down to i = 1 setting SV_NAME2 from SV_NAME1.
  for (std::size_t i = kWinnersBoard.size() - 1; i > 0; --i) {
    if (const Value* above = state.find(kWinnersBoard[i - 1]))
      state.set(kWinnersBoard[i], *above);
    else
      state.erase(kWinnersBoard[i]);
  }
  state.setText(kWinnersBoard[0], std::string(15, ' '));
}

Value conformToCatalogue(std::string_view name, Value value) {
  const Setting* setting = findSetting(name);
  // Names outside the catalogue and empty values keep whatever they hold.
  if (!setting || std::holds_alternative<std::monostate>(value)) return value;
  if (setting->type == SettingType::kNumber && !std::holds_alternative<Number>(value))
    return ProgramState::numberValue(ProgramState::numberOf(value));
  if (setting->type == SettingType::kText && !std::holds_alternative<std::string>(value))
    return ProgramState::textOf(value);
  return value;
}

}  // namespace qz
