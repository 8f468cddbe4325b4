// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a record reader's seed corpus from its header and encoded lines: nothing, the header
// alone, the whole record, the record cut inside its last line, two records with junk between
// them, and one line without the header; one file each in the directory given.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline void writeRecordSeeds(const std::filesystem::path& dir, const std::string& header,
                             const std::vector<std::string>& lines, const std::string& loneLine) {
  std::string whole = header;
  for (const std::string& line : lines) whole += line;
  const std::vector<std::string> seeds = {
      "",
      header,
      whole,
      whole.substr(0, whole.size() - lines.back().size() / 2),
      whole + std::string("\x00\xFF,\"\r\n", 6) + whole,
      loneLine,
  };
  std::filesystem::create_directories(dir);
  for (std::size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(dir / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
}
