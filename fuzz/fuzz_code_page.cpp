// Code-page detection from the language-driver byte and a .cpg text, then
// decoding of any bytes with the page found, and encoding back.

#include <string>

#include "table/CodePage.h"

using namespace tabulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t driver = data[0];
    const std::size_t cpgLength = data[1] % 32;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string_view cpg = rest.substr(0, cpgLength);
    const std::string_view text = rest.substr(std::min(cpgLength, rest.size()));

    const CodePageInfo* page = CodePageOfCpgText(cpg);
    if (!page) {
        page = CodePageOfLanguageDriver(driver);
    }
    if (!page) {
        page = FindCodePage("Windows-1252");
    }
    DescribeCodePage({page, CodePageSource::TableHeader});
    const std::string utf8 = TextDecoder(*page).ToUtf8(text);
    if (utf8.size() < text.size()) {
        __builtin_trap();  // decoding never drops a byte without a replacement
    }
    EncodeFromUtf8(utf8, *page);
    EncodeFromUtf8(text, *page);
    return 0;
}
