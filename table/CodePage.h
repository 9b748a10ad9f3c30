#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// A character set a table's texts may be stored in. KnownCodePages holds
// every one, and its names last while the program runs.
struct CodePageInfo {
    const char* menuName;  // as the Encoding menu lists it: "Windows-1252", "CP850", "UTF-8"
    const char* label;     // as the status bar names it: "1252", "850", "UTF-8"
    const char* iconvName;
};

// Every code page the viewer can decode, in the Encoding menu's order.
const std::vector<CodePageInfo>& KnownCodePages();
const CodePageInfo* FindCodePage(std::string_view menuName);

enum class CodePageSource { TableHeader, CpgFile, Chosen, Guessed, Default };

struct CodePage {
    const CodePageInfo* info = nullptr;
    CodePageSource source = CodePageSource::Default;
};

// The xBase language-driver byte at header offset 29, by the published table;
// none for 0 and for drivers whose code page cannot be decoded.
const CodePageInfo* CodePageOfLanguageDriver(std::uint8_t driver);
// The text of a .cpg file, as GIS programs write it ("UTF-8", "1252", "ANSI 1251",
// "ISO-8859-1", "88591"); none when it names nothing the viewer knows.
const CodePageInfo* CodePageOfCpgText(std::string_view text);

// A .cpg file beside the table first, then the header's language driver, else
// Windows-1252.
CodePage DetectCodePage(const std::string& tablePath, std::uint8_t languageDriver);

// "Code page 850 (from the table header)", for the status bar.
std::string DescribeCodePage(const CodePage& codePage);

// Turns a table's bytes into UTF-8. Bytes that do not decode become U+FFFD;
// nothing is dropped and the rest of the text is still decoded. A decoder
// holds no state between calls, so one may decode on any number of threads
// at once.
class TextDecoder {
public:
    explicit TextDecoder(const CodePageInfo& codePage);

    std::string ToUtf8(std::string_view bytes) const;
    // The same, appended to out, for callers that decode many texts.
    void AppendUtf8(std::string_view bytes, std::string& out) const;

private:
    // Single-byte code pages decode through a table of the 256 bytes, each at
    // most three bytes of UTF-8; the others (the table is empty) through the
    // iconv converter of the calling thread.
    struct Utf8Char {
        char bytes[3];
        unsigned char length;
    };
    std::vector<Utf8Char> m_byteTable;
    const char* m_iconvName = nullptr;
};

// Turns UTF-8 text into a code page's bytes; none when a character has no
// byte form there (or the text is not UTF-8).
std::optional<std::string> EncodeFromUtf8(std::string_view utf8, const CodePageInfo& codePage);

}  // namespace tabulon
