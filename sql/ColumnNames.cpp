/*
 * Compares, tells apart and quotes names for SQL. Comparisons go through one folding of A to Z, so
 * other bytes, those of accented letters included, must match exactly.
 */
#include "ColumnNames.h"

#include <unordered_set>

namespace tabulon::sql {

namespace {

std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return folded;
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
    return Folded(a) == Folded(b);
}

std::vector<std::string> DistinctNames(const std::vector<std::string>& names) {
    // Every given name is reserved before a suffix is tried, so a made name cannot take one that
    // comes later: a, A, a_2 gives a, A_3, a_2.
    std::unordered_set<std::string> taken;
    for (const std::string& name : names) {
        taken.insert(Folded(name));
    }
    std::unordered_set<std::string> met;
    std::vector<std::string> distinct;
    distinct.reserve(names.size());
    for (const std::string& name : names) {
        if (met.insert(Folded(name)).second) {
            distinct.push_back(name);
            continue;
        }
        for (int suffix = 2;; ++suffix) {
            std::string candidate = name + "_" + std::to_string(suffix);
            // A successful insert also reserves the candidate, so a further repeat moves on to the
            // next number.
            if (taken.insert(Folded(candidate)).second) {
                distinct.push_back(std::move(candidate));
                break;
            }
        }
    }
    return distinct;
}

std::string HiddenName(std::string wanted, const std::vector<std::string>& taken) {
    for (;;) {
        bool free = true;
        for (const std::string& name : taken) {
            free = free && !SameName(name, wanted);
        }
        if (free) {
            return wanted;
        }
        // With id and _id taken, id becomes __id.
        wanted.insert(0, 1, '_');
    }
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        // A quote inside the name is doubled, or it would end the identifier early.
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace tabulon::sql
