#ifndef TROVIX_TABLE_H
#define TROVIX_TABLE_H

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

// The columns a UTF-8 text takes on a terminal: one per character (continuation bytes
// take none), so that "×" and "–" line up like any letter.
inline size_t textWidth(const std::string& text)
{
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A table printed with aligned columns; the last column is not padded.
class Table {
public:
  void add(std::vector<std::string> row) { rows.push_back(std::move(row)); }
  bool isEmpty() const { return rows.empty(); }
  void print(std::ostream& out, const std::string& indent = "") const
  {
    std::vector<size_t> widths;
    for (const auto& row : rows) {
      widths.resize(std::max(widths.size(), row.size()));
      for (size_t i = 0; i < row.size(); i++)
        widths[i] = std::max(widths[i], textWidth(row[i]));
    }
    for (const auto& row : rows) {
      std::string line = indent;
      for (size_t i = 0; i < row.size(); i++) {
        line += row[i];
        if (i + 1 < row.size())
          line += std::string(widths[i] - textWidth(row[i]) + 2, ' ');
      }
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      out << line << '\n';
    }
  }

private:
  std::vector<std::vector<std::string>> rows;
};

#endif
