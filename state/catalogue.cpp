// The 67 settings: range bounds, problem counts, minutes, prizes, winners board, display, printer.
#include "state/catalogue.h"

#include <algorithm>

namespace qz {
namespace {

Setting number(std::string name, double firstRunDefault) {
  return {std::move(name), SettingType::kNumber, Value{ProgramState::numberValue(firstRunDefault)}};
}

Setting text(std::string name, std::optional<std::string> firstRunDefault) {
  std::optional<Value> value;
  if (firstRunDefault) value = Value{*firstRunDefault};
  return {std::move(name), SettingType::kText, std::move(value)};
}

std::vector<Setting> buildCatalogue() {
  std::vector<Setting> all;
  const char* const operations[] = {"ADD", "SUB", "MUL", "DIV"};
  // A, C, E: first numbers; B, D, F: second numbers, whose lowest divisor is 1.
  for (char range : std::string_view("ABCDEF")) {
    const bool secondNumber = (range - 'A') % 2 == 1;
    for (std::string op : operations) {
      const std::string prefix = std::string("SV_") + range + op;
      all.push_back(number(prefix + "FRO", secondNumber && op == "DIV" ? 1 : 0));
      all.push_back(number(prefix + "TO", 12));
    }
  }
  const std::pair<const char*, const char*> prizes[] = {{"ADD", "EXTRA HOUR OF TV    "},
                                                        {"SUB", "NEW DRESS FOR DOLL  "},
                                                        {"MUL", "CHOCOLATE MILK SHAKE"},
                                                        {"DIV", "BANANA SPLIT        "}};
  for (const auto& [op, prize] : prizes) {
    all.push_back(number(std::string("SV_") + op + "PROB", 100));
    all.push_back(number(std::string("SV_") + op + "MIN", 5));
    all.push_back(text(std::string("SV_") + op + "PRIZ", prize));
  }
  for (char n = '1'; n <= '5'; ++n) all.push_back(text(std::string("SV_NAME") + n, "NONE YET       "));
  all.push_back(text("SV_MONO", std::nullopt));
  all.push_back(text("SV_PRINT", std::nullopt));
  std::sort(all.begin(), all.end(), [](const Setting& a, const Setting& b) { return a.name < b.name; });
  return all;
}

}  // namespace

const std::vector<Setting>& settingsCatalogue() {
  static const std::vector<Setting> catalogue = buildCatalogue();
  return catalogue;
}

const Setting* findSetting(std::string_view name) {
  const std::string key = ProgramState::key(name);
  const auto& all = settingsCatalogue();
  auto found = std::lower_bound(all.begin(), all.end(), key,
                                [](const Setting& s, const std::string& k) { return s.name < k; });
  return found != all.end() && found->name == key ? &*found : nullptr;
}

void assignDefaults(ProgramState& state) {
  for (const Setting& setting : settingsCatalogue())
    if (setting.firstRunDefault) state.set(setting.name, *setting.firstRunDefault);
}

Value conformToCatalogue(std::string_view name, Value value) {
  const Setting* setting = findSetting(name);
  if (!setting || std::holds_alternative<std::monostate>(value)) return value;
  if (setting->type == SettingType::kNumber && !std::holds_alternative<Number>(value))
    return ProgramState::numberValue(ProgramState::numberOf(value));
  if (setting->type == SettingType::kText && !std::holds_alternative<std::string>(value))
    return ProgramState::textOf(value);
  return value;
}

}  // namespace qz
