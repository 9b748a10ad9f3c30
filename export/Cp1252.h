#pragma once

#include <string>
#include <string_view>

namespace tabulon::writers {

// Decodes Windows-1252 bytes into UTF-8, appending to utf8. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
void AppendCp1252AsUtf8(std::string_view bytes, std::string& utf8);

}  // namespace tabulon::writers
