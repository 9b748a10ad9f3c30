#pragma once

#include <string>
#include <string_view>

namespace tabulon::records {

// A UTF-8 text case-folded in every script (Unicode's full case folding:
// "Straße" and "STRASSE", "Ωμέγα" and "ΩΜΈΓΑ", "Пётр" and "ПЁТР" fold alike),
// and with ignoreAccents its nonspacing marks removed too ("Élodie" as
// "elodie"), so that texts that differ only so compare equal. Accents typed
// as combining marks fold as the same letters stored composed.
std::string FoldForMatching(std::string_view utf8, bool ignoreAccents);

}  // namespace tabulon::records
