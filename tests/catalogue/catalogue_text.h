#pragma once
// Catalogue texts for the readers' tests: a valid entry with one field's value replaced.

#include <gtest/gtest.h>

#include <string>

namespace rs::testing_catalogue {

// {"<list>": [entry]} with the value of `field` (its first occurrence) replaced by the JSON
// fragment `value`; the entry unchanged for an empty field.
inline std::string ListWith(const std::string& list, std::string entry, const std::string& field,
                            const std::string& value) {
  if (!field.empty()) {
    const std::string key = "\"" + field + "\": ";
    const size_t at = entry.find(key);
    EXPECT_NE(at, std::string::npos) << field;
    size_t end = at + key.size();
    int depth = 0;
    for (; end < entry.size(); ++end) {
      const char ch = entry[end];
      if (ch == '[' || ch == '{') ++depth;
      if (ch == ']' || ch == '}') {
        if (depth == 0) break;
        --depth;
      }
      if (ch == ',' && depth == 0) break;
    }
    entry.replace(at + key.size(), end - at - key.size(), value);
  }
  return "{\"" + list + "\": [" + entry + "]}";
}

}  // namespace rs::testing_catalogue
