#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

// 8733 as "8,733", for the sentences findings and reports are told in.
std::string WithThousands(std::int64_t number);

// "1 record", "8,733 records".
std::string Counted(std::int64_t number, const char* one, const char* many);

}  // namespace tabulon
