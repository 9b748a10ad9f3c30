#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tabulon::test {

// Sets the locale variables a collation reads (a null value unsets one) for
// its scope, for the test and the programs it starts, and then puts back what
// was there.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* collate = nullptr, const char* lang = nullptr) {
        const char* values[] = {all, collate, lang};
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            m_saved[i] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(kNames[i], values[i]);
        }
    }
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i) {
            Set(kNames[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
        }
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    static void Set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_COLLATE", "LANG"};
    std::optional<std::string> m_saved[3];
};

}  // namespace tabulon::test
