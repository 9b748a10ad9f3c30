#pragma once

#include <locale.h>

namespace tabulon::writers {

// Runs the calling thread under the C locale for its scope. libxlsxwriter
// formats numbers with the C library's printf, which follows the locale: where
// the decimal mark is a comma the sheet would read "1,5" and be damaged.
class ClassicLocaleScope {
public:
    ClassicLocaleScope()
        : m_classic(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))),
          m_previous(m_classic ? uselocale(m_classic) : static_cast<locale_t>(0)) {}
    ~ClassicLocaleScope() {
        if (m_classic) {
            uselocale(m_previous);
            freelocale(m_classic);
        }
    }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    locale_t m_classic;
    locale_t m_previous;
};

}  // namespace tabulon::writers
