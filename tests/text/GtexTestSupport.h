#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/GtexLineTable.h"

/// A line table built in a test; it owns its lines, which a real table never does.
class FixtureTable {
public:
    FixtureTable(std::initializer_list<std::string> lines) : storage_(lines) {
        for (const std::string& line : storage_) {
            pointers_.push_back(line.c_str());
        }
    }
    FixtureTable(const FixtureTable&) = delete;
    FixtureTable& operator=(const FixtureTable&) = delete;

    GtexLineTable Table() const { return {pointers_.data(), static_cast<int>(pointers_.size())}; }
    const std::string& Line(int n) const { return storage_.at(static_cast<std::size_t>(n)); }
    int Count() const { return static_cast<int>(storage_.size()); }

private:
    std::vector<std::string> storage_;
    std::vector<const char*> pointers_;
};

/// The death-test pattern of the GTEX error for key, with the key matched literally.
inline std::string GtexErrorPattern(const std::string& key) {
    std::string pattern = "GTEX Error !\nThe index '";
    for (const char c : key) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += "' was not found\\.";
    return pattern;
}
