#include "CodePageGuess.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "FrequentCharacters.h"
#include "LetterFrequencies.h"
#include "Utf8.h"

namespace tabulon {

namespace {

enum class Script { None, Latin, Greek, Cyrillic, Hebrew, Arabic, Thai, Han, Kana, Hangul };

enum class Kind {
    Ascii,       // printable ASCII, read alike by every candidate
    Letter,
    Mark,        // drawn over the letter before it
    Digit,
    Space,       // a no-break or ideographic space
    Punctuation,  // CJK punctuation and full-width forms
    Symbol,
    Box,         // box drawing, blocks, shapes: screens' graphics, not data
    Broken,      // an undefined byte, a control character, a private-use one
};

struct CharInfo {
    Kind kind = Kind::Symbol;
    Script script = Script::None;
    bool upper = false;
    bool accented = false;  // a Latin letter beyond a to z
};

bool In(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Upper case in the blocks of Latin Extended-A: pairs with the capital first,
// save for the runs from Ĺ to ň and from Ź to ž, which begin with a small one.
bool LatinExtendedUpper(char32_t c) {
    if (In(c, 0x0139, 0x0148) || In(c, 0x0179, 0x017E)) {
        return c % 2 == 1;
    }
    return c == 0x0178 || (c % 2 == 0 && c != 0x0138);
}

CharInfo Classify(char32_t c) {
    if (c == 0xFFFD || c < 0x20 || In(c, 0x7F, 0x9F) || In(c, 0xE000, 0xF8FF)) {
        return {c == '\t' || c == '\n' || c == '\r' ? Kind::Ascii : Kind::Broken};
    }
    if (c < 0x80) {
        const bool upper = In(c, 'A', 'Z');
        const bool letter = upper || In(c, 'a', 'z');
        return {letter ? Kind::Letter : Kind::Ascii, letter ? Script::Latin : Script::None, upper};
    }
    if (c == 0xA0 || c == 0x3000) {
        return {Kind::Space};
    }
    if ((In(c, 0xC0, 0xFF) && c != 0xD7 && c != 0xF7) || In(c, 0x0100, 0x024F) ||
        In(c, 0x1E00, 0x1EFF)) {
        const bool upper = c < 0xDF || (In(c, 0x0100, 0x017F) && LatinExtendedUpper(c));
        return {Kind::Letter, Script::Latin, upper, true};
    }
    if (c == 0xAA || c == 0xBA || c == 0xB5) {
        return {Kind::Symbol};
    }
    if (In(c, 0xB2, 0xB3) || c == 0xB9 || In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9) ||
        In(c, 0x0E50, 0x0E59) || In(c, 0xFF10, 0xFF19)) {
        return {Kind::Digit};
    }
    if (In(c, 0x0300, 0x036F) || In(c, 0x0591, 0x05C7) || In(c, 0x064B, 0x065F) ||
        c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E)) {
        return {Kind::Mark};
    }
    if (c == 0x0386 || In(c, 0x0388, 0x03FF)) {
        return {Kind::Letter, Script::Greek, c <= 0x03AB};
    }
    if (In(c, 0x0400, 0x04FF)) {
        return {Kind::Letter, Script::Cyrillic, c < 0x0430 || (c >= 0x0460 && c % 2 == 0)};
    }
    if (In(c, 0x05D0, 0x05EA)) {
        return {Kind::Letter, Script::Hebrew};
    }
    if (In(c, 0x0620, 0x064A) || In(c, 0x0671, 0x06D3)) {
        return {Kind::Letter, Script::Arabic};
    }
    if (In(c, 0x0E01, 0x0E30) || In(c, 0x0E32, 0x0E33) || In(c, 0x0E40, 0x0E46)) {
        return {Kind::Letter, Script::Thai};
    }
    if (In(c, 0x3041, 0x30FF) || In(c, 0xFF66, 0xFF9F)) {
        return {Kind::Letter, Script::Kana};
    }
    if (In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF)) {
        return {Kind::Letter, Script::Han};
    }
    if (In(c, 0xAC00, 0xD7A3) || In(c, 0x1100, 0x11FF) || In(c, 0x3131, 0x318E)) {
        return {Kind::Letter, Script::Hangul};
    }
    if (In(c, 0x3001, 0x303F) || In(c, 0xFF01, 0xFF65) || In(c, 0xFFE0, 0xFFE6)) {
        return {Kind::Punctuation};
    }
    if (In(c, 0x2500, 0x25FF)) {
        return {Kind::Box};
    }
    return {Kind::Symbol};
}

// Symbols ordinary texts hold: quotes, dashes, the degree, currencies, the
// numero sign.
bool CommonSymbol(char32_t c) {
    constexpr char32_t kCommon[] = {0xAB,   0xBB,   0xB0,   0x20AC, 0xA3,   0xA7,   0xA9,
                                    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E,
                                    0x2022, 0x2026, 0x2116, 0xB7,   0xBD,   0xD7};
    return std::find(std::begin(kCommon), std::end(kCommon), c) != std::end(kCommon);
}

// Japanese mixes kanji and kana within a word.
bool Ideographic(Script script) {
    return script == Script::Han || script == Script::Kana;
}

char32_t LowerCase(char32_t c, const CharInfo& info) {
    if (!info.upper) {
        return c;
    }
    switch (info.script) {
        case Script::Latin:
            return c < 0x0100 ? c + 0x20 : c == 0x0178 ? 0xFF : c + 1;
        case Script::Greek: {
            constexpr char32_t kTonos[][2] = {{0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE},
                                              {0x038A, 0x03AF}, {0x038C, 0x03CC}, {0x038E, 0x03CD},
                                              {0x038F, 0x03CE}, {0x03AA, 0x03CA}, {0x03AB, 0x03CB}};
            for (const auto& pair : kTonos) {
                if (c == pair[0]) {
                    return pair[1];
                }
            }
            return In(c, 0x0391, 0x03A9) ? c + 0x20 : c;
        }
        case Script::Cyrillic:
            return c < 0x0410 ? c + 0x50 : c < 0x0430 ? c + 0x20 : c + 1;
        default:
            return c;
    }
}

std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    while (!utf8.empty()) {
        points.push_back(NextCodePoint(utf8));
    }
    return points;
}

// The letter statistics of one script: per language of the table, what
// its letters add; the reading takes the language that fits best.
struct ScriptFit {
    LetterScript script;
    double floor;  // the percentage at which a letter counts as neither likely nor not
    std::vector<const LanguageLetters*> languages;
    std::vector<std::unordered_map<char32_t, double>> percent;
};

std::vector<ScriptFit> MakeFits() {
    std::vector<ScriptFit> fits{{LetterScript::Latin, 2.0, {}, {}},
                                {LetterScript::Greek, 1.0, {}, {}},
                                {LetterScript::Cyrillic, 1.0, {}, {}},
                                {LetterScript::Hebrew, 1.0, {}, {}},
                                {LetterScript::Arabic, 1.0, {}, {}}};
    for (const LanguageLetters& language : LanguageLetterTable()) {
        for (ScriptFit& fit : fits) {
            if (fit.script != language.script) {
                continue;
            }
            fit.languages.push_back(&language);
            fit.percent.emplace_back(language.percent.begin(), language.percent.end());
            // A Latin letter weighs as its share of the letters beyond a to z
            // the language writes: some write few of them, but those often.
            if (fit.script == LetterScript::Latin) {
                double sum = 0;
                for (const auto& [letter, percent] : language.percent) {
                    sum += percent;
                }
                for (auto& [letter, percent] : fit.percent.back()) {
                    percent *= 100 / sum;
                }
            }
        }
    }
    return fits;
}

const std::vector<ScriptFit>& Fits() {
    static const std::vector<ScriptFit> fits = MakeFits();
    return fits;
}

// What a letter's frequency in a language says: near 1 for the frequent
// ones, below 0 for the rare, -2.5 for one the language does not write.
double FrequencyWeight(double percent, double floor) {
    if (percent <= 0) {
        return -2.5;
    }
    return std::clamp(std::log10(percent / floor), -2.5, 1.0);
}

constexpr double kOtherLanguage = 1.5;

double WeightIn(const ScriptFit& letters, std::size_t language, char32_t letter) {
    const auto found = letters.percent[language].find(letter);
    return FrequencyWeight(found == letters.percent[language].end() ? 0 : found->second, letters.floor);
}

// Hebrew writes five letters in a form of their own at the end of a word,
// and only there.
double HebrewFormWeight(char32_t c, const CharInfo& after) {
    constexpr char32_t kFinal[] = {0x05DA, 0x05DD, 0x05DF, 0x05E3, 0x05E5};
    constexpr char32_t kMedial[] = {0x05DB, 0x05DE, 0x05E0, 0x05E4, 0x05E6};
    const bool ends = !(after.kind == Kind::Letter && after.script == Script::Hebrew);
    if (std::find(std::begin(kFinal), std::end(kFinal), c) != std::end(kFinal)) {
        return ends ? 0.0 : -2.0;
    }
    if (std::find(std::begin(kMedial), std::end(kMedial), c) != std::end(kMedial)) {
        return ends ? -0.5 : 0.0;
    }
    return 0;
}

int FitOf(Script script) {
    switch (script) {
        case Script::Latin: return 0;
        case Script::Greek: return 1;
        case Script::Cyrillic: return 2;
        case Script::Hebrew: return 3;
        case Script::Arabic: return 4;
        default: return -1;
    }
}

enum class PageKind { SingleByte, Utf8, ShiftJis, Gbk, Korean, Big5 };

PageKind KindOf(const CodePageInfo& page) {
    const std::string_view label = page.label;
    return label == "UTF-8" ? PageKind::Utf8
           : label == "932" ? PageKind::ShiftJis
           : label == "936" ? PageKind::Gbk
           : label == "949" ? PageKind::Korean
           : label == "950" ? PageKind::Big5
                            : PageKind::SingleByte;
}

// What the row of a double-byte page's character says of it: each East
// Asian page puts the characters in ordinary use in rows of their own
// (GB2312's first level, Big5's frequent hanzi, the Hangul of KS X 1001,
// the kana and first-level kanji of JIS), and the rest after them.
double RowWeight(PageKind kind, unsigned char lead) {
    switch (kind) {
        case PageKind::Gbk:
            return In(lead, 0xB0, 0xD7) ? 0.0 : In(lead, 0xD8, 0xF7) ? -0.5 : -1.5;
        case PageKind::Big5:
            return In(lead, 0xA4, 0xC6) ? 0.0 : In(lead, 0xC9, 0xF9) ? -0.5 : -1.5;
        case PageKind::Korean:
            return In(lead, 0xB0, 0xC8) ? 0.0 : In(lead, 0xCA, 0xFD) ? -0.3 : -1.0;
        case PageKind::ShiftJis:
            return In(lead, 0x81, 0x83) || In(lead, 0x88, 0x98) ? 0.0
                   : In(lead, 0x99, 0x9F) || In(lead, 0xE0, 0xEA) ? -0.5
                                                                 : -1.5;
        default:
            return 0;
    }
}

class Reading {
public:
    Reading(const CodePageInfo& page, const std::vector<std::string>& texts)
        : m_page(&page), m_kind(KindOf(page)), m_decoder(page) {
        m_letters.resize(Fits().size());
        for (const std::string& text : texts) {
            const std::string decoded = m_decoder.ToUtf8(text);
            m_text += decoded;
            m_text += '\n';
            if (m_line.empty() && std::any_of(text.begin(), text.end(),
                                              [](char b) { return static_cast<unsigned char>(b) >= 0x80; })) {
                m_line = decoded;
            }
            Weigh(CodePoints(decoded));
        }
    }

    const std::string& Text() const { return m_text; }
    const std::string& Line() const { return m_line; }

    // The weights of the characters, the letters weighed by the language
    // of their script that fits them best; a letter that language does not
    // write counts as the language that does, less kOtherLanguage, for
    // tables mix names of many languages.
    double Total() const {
        double total = m_total;
        for (std::size_t fit = 0; fit < Fits().size(); ++fit) {
            const ScriptFit& letters = Fits()[fit];
            if (m_letters[fit].empty()) {
                continue;
            }
            std::vector<double> sums(letters.languages.size(), 0.0);
            for (const auto& [letter, bytes] : m_letters[fit]) {
                for (std::size_t k = 0; k < sums.size(); ++k) {
                    sums[k] += bytes * WeightIn(letters, k, letter);
                }
            }
            const std::size_t best = std::size_t(std::max_element(sums.begin(), sums.end()) - sums.begin());
            for (const auto& [letter, bytes] : m_letters[fit]) {
                double other = -2.5;
                for (std::size_t k = 0; k < sums.size(); ++k) {
                    other = std::max(other, WeightIn(letters, k, letter) - kOtherLanguage);
                }
                total += bytes * std::max(WeightIn(letters, best, letter), other);
            }
        }
        return total;
    }

private:
    // The bytes of the sample a character of this reading stood for.
    double BytesOf(char32_t c) const {
        switch (m_kind) {
            case PageKind::SingleByte:
                return 1;
            case PageKind::Utf8:
                return c == 0xFFFD ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            default:
                return c < 0x80 || c == 0xFFFD || c == 0x20AC || In(c, 0xFF61, 0xFF9F) ? 1 : 2;
        }
    }

    double RowOf(char32_t c) {
        const auto known = m_rows.find(c);
        if (known != m_rows.end()) {
            return known->second;
        }
        std::string utf8;
        AppendUtf8(c, utf8);
        const std::optional<std::string> bytes = EncodeFromUtf8(utf8, *m_page);
        double row = -1.5;
        if (bytes && bytes->size() == 2) {
            row = RowWeight(m_kind, static_cast<unsigned char>((*bytes)[0]));
        } else if (bytes && bytes->size() == 1) {
            row = -0.5;  // half-width katakana
        }
        return m_rows[c] = row;
    }

    void Weigh(const std::vector<char32_t>& points) {
        std::vector<CharInfo> infos;
        infos.reserve(points.size());
        for (char32_t c : points) {
            infos.push_back(Classify(c));
        }
        const CharInfo none{Kind::Ascii};
        const bool eastAsian = m_kind != PageKind::SingleByte && m_kind != PageKind::Utf8;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const char32_t c = points[i];
            const CharInfo& info = infos[i];
            if (c < 0x80 && info.kind != Kind::Broken) {
                continue;
            }
            const CharInfo& before = i > 0 ? infos[i - 1] : none;
            const CharInfo& after = i + 1 < points.size() ? infos[i + 1] : none;
            const bool amidLetters = before.kind == Kind::Letter && after.kind == Kind::Letter;
            double weight = 0;
            switch (info.kind) {
                case Kind::Broken: weight = -4; break;
                case Kind::Box: weight = -2.5; break;
                case Kind::Space: weight = -0.3; break;
                case Kind::Digit: weight = amidLetters ? -1.5 : -0.3; break;
                case Kind::Mark: weight = before.kind == Kind::Letter ? 0 : -1; break;
                case Kind::Punctuation: weight = eastAsian || m_kind == PageKind::Utf8 ? 0 : -1; break;
                case Kind::Symbol:
                    // The typographic apostrophe stands within words ("dell’Italia").
                    weight = c == 0x2019 ? 0 : amidLetters ? -2.5 : CommonSymbol(c) ? -0.2 : -1;
                    break;
                case Kind::Letter: weight = WeighLetter(c, info, before, after); break;
                case Kind::Ascii: break;
            }
            m_total += weight * BytesOf(c);
        }
    }

    // A letter's weight as part of its word; what it says of the language
    // goes to the fits.
    double WeighLetter(char32_t c, const CharInfo& info, const CharInfo& before,
                       const CharInfo& after) {
        const bool eastAsian = m_kind != PageKind::SingleByte && m_kind != PageKind::Utf8;
        double weight = 0;
        for (const CharInfo* next : {&before, &after}) {
            if (next->kind != Kind::Letter) {
                continue;
            }
            if (next->script != info.script && !(Ideographic(next->script) && Ideographic(info.script))) {
                weight -= 1.5;
            } else if (info.script == Script::Latin && next->accented) {
                // Letters beyond a to z seldom stand side by side; a page
                // read in another's place makes runs of them.
                weight -= 0.5;
            }
        }
        if (info.upper && before.kind == Kind::Letter && !before.upper &&
            before.script == info.script) {
            weight -= 1.5;
        }
        const double bytes = BytesOf(c);
        const int fit = FitOf(info.script);
        if (fit >= 0) {
            m_letters[std::size_t(fit)][LowerCase(c, info)] += bytes;
            if (info.script == Script::Hebrew) {
                weight += HebrewFormWeight(c, after);
            }
        } else if (info.script == Script::Han || info.script == Script::Hangul) {
            const bool frequent = info.script == Script::Han ? IsFrequentHan(c) : IsFrequentHangul(c);
            weight += frequent ? 1.0 : m_kind == PageKind::Utf8 ? 0 : eastAsian ? RowOf(c) : -0.5;
        } else if (info.script == Script::Kana) {
            // Japanese writes kana in every sentence; the Chinese and Korean
            // pages hold them in rows of their own that their texts seldom use.
            const bool fullWidth = c < 0xFF00;
            weight += (m_kind == PageKind::ShiftJis || m_kind == PageKind::Utf8) && fullWidth ? 1.0 : -0.5;
        } else {
            weight += 0.5;
        }
        if (m_kind == PageKind::Utf8) {
            weight += 0.25;  // a valid sequence of several bytes is seldom chance
        }
        return weight;
    }

    const CodePageInfo* m_page;
    PageKind m_kind;
    TextDecoder m_decoder;
    std::string m_text;
    std::string m_line;
    double m_total = 0;
    // Per script with letter statistics, the bytes of each letter, in lower case.
    std::vector<std::unordered_map<char32_t, double>> m_letters;
    std::unordered_map<char32_t, double> m_rows;
};

// Whether two readings of a sample with this many bytes above 127 differ
// in no more than one character in fifty of them.
bool NearlyAlike(std::string_view one, std::string_view other, double high) {
    const double allowed = high / 50;
    double differing = 0;
    while (!one.empty() && !other.empty()) {
        differing += NextCodePoint(one) != NextCodePoint(other);
        if (differing > allowed) {
            return false;
        }
    }
    return one.empty() && other.empty();
}

}  // namespace

const std::vector<const CodePageInfo*>& GuessCandidates() {
    // The order decides which of pages that read a sample alike is named:
    // the most used first.
    static const std::vector<const CodePageInfo*> candidates = [] {
        std::vector<const CodePageInfo*> pages;
        for (const char* name : {"UTF-8", "Windows-1252", "Windows-1250", "Windows-1251",
                                 "Windows-1253", "Windows-1254", "Windows-1255", "Windows-1256",
                                 "Windows-1257", "Windows-874", "CP850", "CP437", "CP852", "CP857",
                                 "CP862", "CP866", "CP737", "Shift_JIS", "GBK", "EUC-KR", "Big5",
                                 "KOI8-R"}) {
            pages.push_back(FindCodePage(name));
        }
        return pages;
    }();
    return candidates;
}

CodePageGuess GuessCodePage(const std::vector<std::string>& texts) {
    double high = 0;
    for (const std::string& text : texts) {
        high += double(std::count_if(text.begin(), text.end(),
                                     [](char b) { return static_cast<unsigned char>(b) >= 0x80; }));
    }
    CodePageGuess guess;
    if (high == 0) {
        return guess;
    }
    std::vector<Reading> readings;
    std::vector<CodePageCandidate> candidates;
    for (const CodePageInfo* page : GuessCandidates()) {
        Reading reading(*page, texts);
        const auto same = std::find_if(readings.begin(), readings.end(),
                                       [&](const Reading& other) { return other.Text() == reading.Text(); });
        if (same != readings.end()) {
            candidates[std::size_t(same - readings.begin())].alike.push_back(page);
            continue;
        }
        candidates.push_back({page, {}, reading.Total() / high, reading.Line()});
        readings.push_back(std::move(reading));
    }
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return candidates[a].score > candidates[b].score;
    });
    // The best is taken when it reads the sample well, from enough of it,
    // and every reading near its score reads the sample almost as it does:
    // then the texts are read as written but for a letter or two the sample
    // cannot tell.
    guess.confident = high >= kConfidentBytes && candidates[order[0]].score >= kReadableScore;
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (candidates[order[0]].score - candidates[order[i]].score >= kConfidentMargin) {
            break;
        }
        if (!NearlyAlike(readings[order[0]].Text(), readings[order[i]].Text(), high)) {
            guess.confident = false;
        }
    }
    for (std::size_t i : order) {
        guess.ranked.push_back(std::move(candidates[i]));
    }
    return guess;
}

}  // namespace tabulon
