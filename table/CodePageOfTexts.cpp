/*
 * Gathers the texts of a table that hold bytes above 127 and settles from them which code page to
 * read it in. ReadCodePageOfTexts tests the page the table names on that sample first; the sample
 * goes on to the ranking guess only when no page is named or the named one fails. The result keeps
 * both answers, and Best and Confident choose between them later.
 */
#include "CodePageOfTexts.h"

#include <algorithm>

#include "FieldType.h"
#include "RecordScan.h"

namespace tabulon {

namespace {

constexpr std::int64_t kRuns = 64;
constexpr std::int64_t kRunRecords = 64;

bool HasHighByte(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

}  // namespace

std::vector<std::string> SampleTexts(const Table& table) {
    std::vector<std::string> texts;
    std::size_t held = 0;
    std::vector<const Column*> columns;
    for (const Column& column : table.Columns()) {
        if (column.hidden) {
            continue;
        }
        columns.push_back(&column);
        std::string name(column.name);
        if (HasHighByte(name)) {
            held += name.size();
            texts.push_back(std::move(name));
        }
    }
    DecodeContext context = table.Decoding();
    context.memoBytes = kSampledMemoBytes;
    const std::int64_t records = table.WholeRecordCount();
    const std::int64_t runs = records <= kRuns * kRunRecords ? 1 : kRuns;
    CellValue value;
    for (std::int64_t run = 0; run < runs && held < kSampledTextBytes; ++run) {
        // Spreads the runs evenly from record 0 to the last 64: with 10000 records, run 1 starts
        // at 9936 * 1 / 63 = 157 and run 63 at 9936. Above 4096 records the starts lie at least 64
        // apart, so runs never overlap.
        const std::int64_t first = runs == 1 ? 0 : (records - kRunRecords) * run / (runs - 1);
        RecordScanner scanner(table, first, runs == 1 ? records : first + kRunRecords);
        // The limit is tested between records, so the sample may pass it by the texts of one
        // record.
        while (held < kSampledTextBytes) {
            const std::optional<Record> record = scanner.Next();
            if (!record) {
                break;
            }
            for (const Column* column : columns) {
                DecodeField(*column, record->bytes, context, value);
                if (value.kind == CellValue::Kind::Text && HasHighByte(value.text)) {
                    held += value.text.size();
                    texts.push_back(value.text);
                }
            }
        }
    }
    return texts;
}

CodePageGuess GuessCodePage(const Table& table) {
    return GuessCodePage(SampleTexts(table));
}

CodePage CodePageOfTexts::Best() const {
    if (guess && !guess->ranked.empty()) {
        return {guess->ranked.front().page, CodePageSource::Guessed};
    }
    return named;
}

CodePage CodePageOfTexts::Confident() const {
    return guess && guess->confident ? Best() : named;
}

CodePageOfTexts ReadCodePageOfTexts(const Table& table) {
    CodePageOfTexts read{table.DetectCodePage(), std::nullopt};
    const std::vector<std::string> texts = SampleTexts(table);
    if (read.named.source != CodePageSource::Default) {
        const TextDecoder decoder(*read.named.info);
        // One U+FFFD in one text rejects the named page; an empty sample keeps it, without a
        // guess.
        const bool readable = std::none_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return decoder.ToUtf8(text).find("\xEF\xBF\xBD") != std::string::npos;
        });
        if (readable) {
            return read;
        }
    }
    read.guess = GuessCodePage(texts);
    return read;
}

}  // namespace tabulon
