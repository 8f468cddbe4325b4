// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes load as a settings file without a crash, a hang or a stray read,
// and whatever loads saves and loads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  qz::ProgramState loaded;
  qz::applySettings(loaded, qz::decodeSettings(image));
  for (const auto& [name, value] : loaded.values()) {
    (void)loaded.text(name);
    (void)loaded.number(name);
  }
  const std::string saved = qz::encodeSettings(loaded, "*");
  qz::ProgramState reloaded;
  qz::applySettings(reloaded, qz::decodeSettings(saved));
  if (qz::encodeSettings(reloaded, "*") != saved) __builtin_trap();
  return 0;
}
