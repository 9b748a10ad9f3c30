/*
 * Finds out which code page a table's texts are in and converts between that page and UTF-8 with
 * iconv. DetectCodePage tries the .cpg file beside the table, then the language driver byte of its
 * header, then falls back on Windows-1252. A TextDecoder probes its page once when made: a
 * single-byte page becomes a table of 256 entries that needs no iconv afterwards, while a
 * multi-byte one goes through the calling thread's converter. EncodeFromUtf8 goes the other way
 * and gives nothing rather than a lossy text. Pages are handed about as pointers into the one list
 * of KnownCodePages.
 */
#include "CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "TableFile.h"

namespace tabulon {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
// No more of a .cpg file than this is read; the name is looked for in these first bytes.
constexpr std::size_t kLargestCpgFile = 256;

iconv_t Open(const char* to, const char* from) {
    return iconv_open(to, from);
}
// iconv_open reports failure as -1 cast to a handle, so a test for null would miss it.
bool IsOpen(iconv_t handle) {
    return handle != reinterpret_cast<iconv_t>(-1);
}

// Runs iconv over the whole input. A byte that does not convert becomes the
// replacement (or ends the conversion when there is none to give).
bool Convert(iconv_t handle, std::string_view input, const char* replacement, std::string& out) {
    // Puts the converter back in its starting state. A thread's converter is used again and again,
    // and a sequence left unfinished by one text must not run into the next.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(handle, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        // E2BIG means just that buffer is full. What it held is already in out, and in and inLeft
        // have moved on, so the next round carries on from there.
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        // The part converted before the bad byte stays in out, so a caller that gets false has to
        // throw it away.
        if (!replacement) {
            return false;
        }
        out += replacement;  // EILSEQ, or EINVAL for a sequence cut short at the end
        // Skips a single byte and tries again from the next, so one bad byte does not swallow good
        // ones: "a", 0xFF, "b" read as UTF-8 gives "a", U+FFFD, "b".
        ++in;
        --inLeft;
    }
    // A call without input makes iconv give out what it still holds back, such as a letter waiting
    // for a combining mark. Without it the end of a text could be lost.
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    iconv(handle, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    return true;
}

// iconv keeps state while it converts, so every thread converts with
// converters of its own: one for each code page it decodes, opened the first
// time and closed when the thread ends. A call does not return to the
// converter before it is done, so each call has the state to itself.
class ThreadConverters {
public:
    ThreadConverters() = default;
    // The destructor closes the handles, so a copy would close each of them twice.
    ThreadConverters(const ThreadConverters&) = delete;
    ThreadConverters& operator=(const ThreadConverters&) = delete;
    ~ThreadConverters() {
        for (const Converter& converter : m_open) {
            iconv_close(converter.handle);
        }
    }

    // The names are those of KnownCodePages, which last while the program
    // runs, so a page is told by where its name is kept.
    iconv_t ToUtf8From(const char* iconvName) {
        for (const Converter& converter : m_open) {
            if (converter.from == iconvName) {
                return converter.handle;
            }
        }
        // The page opened once already, when its decoder was made, so only a
        // lack of memory fails.
        const iconv_t handle = Open("UTF-8", iconvName);
        if (!IsOpen(handle)) {
            throw std::bad_alloc();
        }
        // Until m_open holds the handle nothing else would close it, so it is closed here if the
        // vector can't grow.
        try {
            m_open.push_back({iconvName, handle});
        } catch (...) {
            iconv_close(handle);
            throw;
        }
        return handle;
    }

private:
    struct Converter {
        const char* from;
        iconv_t handle;
    };
    std::vector<Converter> m_open;
};

// With the iconv state kept here, AppendUtf8 changes nothing in the decoder itself.
thread_local ThreadConverters t_converters;

// Drops white space anywhere and turns letters to capitals, so "utf-8" with a line end becomes
// "UTF-8" and "Windows 1252" becomes "WINDOWS1252". The casts to unsigned char are needed because
// isspace and toupper are undefined for negative values.
std::string Normalised(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return name;
}

// A search backwards from position 0 can match at the start alone, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

// Each entry holds the menu name, the label and the name iconv knows. The list is built at the
// first call and not changed after, so pointers to its entries and to their names stay good, which
// ThreadConverters relies on when it compares names by address.
const std::vector<CodePageInfo>& KnownCodePages() {
    static const std::vector<CodePageInfo> pages = {
        {"Windows-1252", "1252", "CP1252"},
        {"Windows-1250", "1250", "CP1250"},
        {"Windows-1251", "1251", "CP1251"},
        {"Windows-1253", "1253", "CP1253"},
        {"Windows-1254", "1254", "CP1254"},
        {"Windows-1255", "1255", "CP1255"},
        {"Windows-1256", "1256", "CP1256"},
        {"Windows-1257", "1257", "CP1257"},
        {"Windows-874", "874", "CP874"},
        {"CP437", "437", "CP437"},
        {"CP737", "737", "CP737"},
        {"CP850", "850", "CP850"},
        {"CP852", "852", "CP852"},
        {"CP857", "857", "CP857"},
        {"CP862", "862", "CP862"},
        {"CP860", "860", "CP860"},
        {"CP861", "861", "CP861"},
        {"CP863", "863", "CP863"},
        {"CP865", "865", "CP865"},
        {"CP866", "866", "CP866"},
        {"Shift_JIS", "932", "CP932"},
        {"GBK", "936", "CP936"},
        {"EUC-KR", "949", "CP949"},
        {"Big5", "950", "CP950"},
        {"Mac Roman", "10000", "MACINTOSH"},
        {"Mac Cyrillic", "10007", "MAC-CYRILLIC"},
        {"ISO-8859-1", "ISO-8859-1", "ISO-8859-1"},
        {"ISO-8859-2", "ISO-8859-2", "ISO-8859-2"},
        {"ISO-8859-5", "ISO-8859-5", "ISO-8859-5"},
        {"ISO-8859-15", "ISO-8859-15", "ISO-8859-15"},
        {"KOI8-R", "KOI8-R", "KOI8-R"},
        {"UTF-8", "UTF-8", "UTF-8"},
    };
    return pages;
}

// The match is exact, letter case included; null for a name not in the list.
const CodePageInfo* FindCodePage(std::string_view menuName) {
    for (const CodePageInfo& page : KnownCodePages()) {
        if (menuName == page.menuName) {
            return &page;
        }
    }
    return nullptr;
}

namespace {

const CodePageInfo* ByLabel(std::string_view label) {
    for (const CodePageInfo& page : KnownCodePages()) {
        if (label == page.label) {
            return &page;
        }
    }
    return nullptr;
}

}  // namespace

// Several bytes lead to the same page, so the table goes through labels: 0x57 gives "1252", which
// ByLabel turns into the Windows-1252 entry. A byte not listed, 0 among them, gives null, and
// DetectCodePage then takes its default. A label added here must also be in KnownCodePages, or its
// byte counts as unknown.
const CodePageInfo* CodePageOfLanguageDriver(std::uint8_t driver) {
    struct Driver {
        std::uint8_t byte;
        const char* label;
    };
    static const Driver drivers[] = {
        {0x01, "437"},  {0x02, "850"},  {0x03, "1252"},  {0x04, "10000"}, {0x08, "865"},
        {0x09, "437"},  {0x0A, "850"},  {0x0B, "437"},   {0x0D, "437"},   {0x0E, "850"},
        {0x0F, "437"},  {0x10, "850"},  {0x11, "437"},   {0x12, "850"},   {0x13, "932"},
        {0x14, "850"},  {0x15, "437"},  {0x16, "850"},   {0x17, "865"},   {0x18, "437"},
        {0x19, "437"},  {0x1A, "850"},  {0x1B, "437"},   {0x1C, "863"},   {0x1D, "850"},
        {0x1F, "852"},  {0x22, "852"},  {0x23, "852"},   {0x24, "860"},   {0x25, "850"},
        {0x26, "866"},  {0x37, "850"},  {0x40, "852"},   {0x4D, "936"},   {0x4E, "949"},
        {0x4F, "950"},  {0x50, "874"},  {0x57, "1252"},  {0x58, "1252"},  {0x59, "1252"},
        {0x64, "852"},  {0x65, "866"},  {0x66, "865"},   {0x67, "861"},   {0x6A, "737"},
        {0x6B, "857"},  {0x6C, "863"},  {0x78, "950"},   {0x79, "949"},   {0x7A, "936"},
        {0x7B, "932"},  {0x7C, "874"},  {0x7D, "1255"},  {0x7E, "1256"},  {0x86, "737"},
        {0x87, "852"},  {0x88, "857"},  {0x96, "10007"}, {0xC8, "1250"},  {0xC9, "1251"},
        {0xCA, "1254"}, {0xCB, "1253"}, {0xCC, "1257"},
    };
    for (const Driver& entry : drivers) {
        if (entry.byte == driver) {
            return ByLabel(entry.label);
        }
    }
    return nullptr;
}

// Reduces the many spellings to a label of KnownCodePages: "ANSI 1252" is normalised to
// "ANSI1252", loses its prefix and is looked up as "1252". Null when nothing fits, as for an empty
// text.
const CodePageInfo* CodePageOfCpgText(std::string_view text) {
    std::string name = Normalised(text);
    // At most one prefix is taken off, and the longer spelling has to stand before the shorter:
    // with "WINDOWS" first, "WINDOWS-1252" would leave "-1252", which is no label.
    for (const char* prefix : {"ANSI", "WINDOWS-", "WINDOWS", "CP", "OEM", "IBM"}) {
        if (StartsWith(name, prefix)) {
            name.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    if (name == "UTF-8" || name == "UTF8" || name == "65001") {
        return ByLabel("UTF-8");
    }
    if (name == "LATIN1" || name == "88591" || name == "28591") {
        return ByLabel("ISO-8859-1");
    }
    // Here too the longer spellings come first. "ISO 8859-15" arrives as "ISO8859-15", leaves "15"
    // and is looked up as "ISO-8859-15". A part that the list lacks, such as 7, gives null.
    for (const char* iso : {"ISO-8859-", "ISO8859-", "ISO8859", "8859"}) {
        if (StartsWith(name, iso)) {
            return ByLabel("ISO-8859-" + name.substr(std::char_traits<char>::length(iso)));
        }
    }
    if (name == "SHIFT_JIS" || name == "SJIS") {
        return ByLabel("932");
    }
    if (name == "GBK" || name == "GB2312") {
        return ByLabel("936");
    }
    if (name == "BIG5") {
        return ByLabel("950");
    }
    if (name == "KOI8-R") {
        return ByLabel("KOI8-R");
    }
    // What is left is mostly a bare number, which is itself the label.
    return ByLabel(name);
}

CodePage DetectCodePage(const std::string& tablePath, std::uint8_t languageDriver) {
    // The dot has to come after the last slash, or a dot in a folder's name would cut the path of
    // a table that has no extension.
    const std::size_t dot = tablePath.find_last_of('.');
    const std::size_t slash = tablePath.find_last_of('/');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? tablePath.substr(0, dot)
                                 : tablePath;
    // Both spellings are tried because file names may tell letter case apart. A file that can't be
    // opened, or whose text names no known page, does not end the search.
    for (const char* extension : {".cpg", ".CPG"}) {
        const TableFile cpg = TableFile::OpenRegular((stem + extension).c_str());
        if (!cpg.IsOpen()) {
            continue;
        }
        std::string text(kLargestCpgFile, '\0');
        // Cuts the text to the bytes read; the zeros left over from filling it would otherwise
        // become part of the name.
        text.resize(ReadAt(cpg.Descriptor(), text.data(), text.size(), 0).bytesRead);
        if (const CodePageInfo* page = CodePageOfCpgText(text)) {
            return {page, CodePageSource::CpgFile};
        }
    }
    if (const CodePageInfo* page = CodePageOfLanguageDriver(languageDriver)) {
        return {page, CodePageSource::TableHeader};
    }
    return {FindCodePage("Windows-1252"), CodePageSource::Default};
}

std::string DescribeCodePage(const CodePage& codePage) {
    const char* from = "(default)";
    switch (codePage.source) {
        case CodePageSource::TableHeader: from = "(from the table header)"; break;
        case CodePageSource::CpgFile: from = "(from the .cpg file)"; break;
        case CodePageSource::Chosen: from = "(chosen in View > Encoding)"; break;
        case CodePageSource::Guessed: from = "(guessed from the texts)"; break;
        case CodePageSource::Default: break;
    }
    // A code page without info is described as Windows-1252, the same page DetectCodePage falls
    // back on.
    const CodePageInfo* info = codePage.info ? codePage.info : FindCodePage("Windows-1252");
    return std::string("Code page ") + info->label + " " + from;
}

// Sets either m_byteTable or m_iconvName, and AppendUtf8 tells the two kinds of page apart by
// whether the table is empty.
TextDecoder::TextDecoder(const CodePageInfo& codePage) {
    const Utf8Char replacement{{'\xEF', '\xBF', '\xBD'}, 3};
    iconv_t handle = Open("UTF-8", codePage.iconvName);
    if (!IsOpen(handle)) {
        // Without a converter the decoder still works: ASCII passes through and every other byte
        // shows as U+FFFD. Filling the table also keeps AppendUtf8 from asking ThreadConverters
        // for a page that does not open.
        m_byteTable.assign(256, replacement);
        for (int byte = 0; byte < 0x80; ++byte) {
            m_byteTable[byte] = Utf8Char{{static_cast<char>(byte)}, 1};
        }
        return;
    }
    // A code page is single-byte when every byte on its own converts or fails
    // cleanly; multi-byte ones leave lead bytes incomplete.
    std::vector<Utf8Char> table(256, replacement);
    bool singleByte = true;
    for (int byte = 0; byte < 256 && singleByte; ++byte) {
        const char c = static_cast<char>(byte);
        // Each byte is to be judged on its own, so nothing of the one before may linger in the
        // converter.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(&c);
        std::size_t inLeft = 1;
        char buffer[8];
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        if (iconv(handle, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) {
            // Some converters (Windows-1255's) hold a letter back for a
            // combining mark that may follow; the flush gives it out.
            iconv(handle, nullptr, nullptr, &to, &toLeft);
            const std::size_t length = static_cast<std::size_t>(to - buffer);
            // An entry has room for three bytes. Any other length leaves the replacement in place,
            // as does a byte the page does not define.
            if (length >= 1 && length <= 3) {
                Utf8Char& decoded = table[byte];
                std::memcpy(decoded.bytes, buffer, length);
                decoded.length = static_cast<unsigned char>(length);
            }
        } else if (errno != EILSEQ) {
            // iconv reports EINVAL for a byte that begins a longer sequence, as 0x81 does in
            // CP932. One such byte settles it, and the loop ends.
            singleByte = false;
        }
    }
    iconv_close(handle);
    if (singleByte) {
        m_byteTable = std::move(table);
    } else {
        m_iconvName = codePage.iconvName;
    }
}

std::string TextDecoder::ToUtf8(std::string_view bytes) const {
    std::string out;
    AppendUtf8(bytes, out);
    return out;
}

// Appends to out and keeps what it already holds. Bytes that do not convert become U+FFFD, so
// decoding does not fail on bad text.
void TextDecoder::AppendUtf8(std::string_view bytes, std::string& out) const {
    if (m_byteTable.empty()) {
        Convert(t_converters.ToUtf8From(m_iconvName), bytes, kReplacement, out);
        return;
    }
    const std::size_t start = out.size();
    // Makes room for the worst case, three bytes of UTF-8 for each byte of input, so the loop
    // needs no checks.
    out.resize(start + 3 * bytes.size());
    char* to = out.data() + start;
    for (char c : bytes) {
        const Utf8Char& decoded = m_byteTable[static_cast<unsigned char>(c)];
        // Copies three bytes whatever the length, then moves on by the true length, so the next
        // character overwrites the surplus. For "A" and 0xE9 in Windows-1252, out grows by 6, to
        // moves by 1 and 2, and the last resize leaves 3.
        std::memcpy(to, decoded.bytes, 3);
        to += decoded.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

// All or nothing: nullopt when the page has no converter or a character has no place in it, so a
// caller can't store a text with parts missing. An empty text gives an empty string, not nullopt.
std::optional<std::string> EncodeFromUtf8(std::string_view utf8, const CodePageInfo& codePage) {
    iconv_t handle = Open(codePage.iconvName, "UTF-8");
    if (!IsOpen(handle)) {
        return std::nullopt;
    }
    std::string out;
    // Null for the replacement makes Convert stop at the first character it can't convert.
    const bool encoded = Convert(handle, utf8, nullptr, out);
    iconv_close(handle);
    if (!encoded) {
        return std::nullopt;
    }
    return out;
}

}  // namespace tabulon
