/*
 * Reads a table's rows in pages of decoded cells and keeps the latest used. Row rounds a record
 * down to its page, finds the page through the index or has ReadPage scan it, and moves it to the
 * front of the list. The index holds iterators into that list, so the two change together.
 */
#include "RowCache.h"

#include <algorithm>

#include "FieldType.h"
#include "RecordScan.h"

namespace tabulon::browse {

namespace {

// What the cache may hold, whatever the table: pages are dropped beyond it.
constexpr std::size_t kBudgetBytes = 24 << 20;
constexpr std::size_t kCellEstimate = sizeof(DisplayCell) + 16;

}  // namespace

RowCache::RowCache(const Table& table, const CodePageInfo& codePage)
    : m_table(table),
      m_codePage(&codePage),
      m_decoder(std::make_unique<TextDecoder>(codePage)),
      m_rowCount(table.WholeRecordCount()) {
    for (const Column& column : table.Columns()) {
        if (!column.hidden) {
            m_columns.push_back(&column);
        }
    }
    const std::size_t rowBytes =
        table.RecordLength() + sizeof(BrowseRow) + m_columns.size() * kCellEstimate;
    // Rows of 1,000 bytes allow 196 pages; rows of 100,000 would allow 1 and get 4, so the page
    // just read is never the one dropped.
    m_pageBudget = std::max<std::size_t>(4, kBudgetBytes / (rowBytes * kRowsPerPage));
}

void RowCache::UseCodePage(const CodePageInfo& codePage) {
    m_codePage = &codePage;
    m_decoder = std::make_unique<TextDecoder>(codePage);
    // Cells hold text already decoded, so pages read in the earlier code page cannot be kept.
    m_pages.clear();
    m_pageIndex.clear();
}

const BrowseRow* RowCache::Row(std::int64_t record) {
    if (record < 0 || record >= m_rowCount) {
        return nullptr;
    }
    const std::int64_t first = record - record % kRowsPerPage;
    auto found = m_pageIndex.find(first);
    if (found != m_pageIndex.end()) {
        // Splicing moves the page without invalidating the iterator the index holds.
        m_pages.splice(m_pages.begin(), m_pages, found->second);
    } else {
        m_pages.push_front(ReadPage(first));
        m_pageIndex[first] = m_pages.begin();
        if (m_pages.size() > m_pageBudget) {
            m_pageIndex.erase(m_pages.back().first);
            m_pages.pop_back();
        }
    }
    const Page& page = m_pages.front();
    // Record 300 lies in the page from 256, at row 44. A scan that ended early leaves fewer rows,
    // hence the size check.
    const std::size_t at = static_cast<std::size_t>(record - page.first);
    return at < page.rows.size() ? &page.rows[at] : nullptr;
}

RowCache::Page RowCache::ReadPage(std::int64_t first) const {
    Page page{first, {}};
    page.rows.reserve(kRowsPerPage);
    // A copy, so the memo limit set here stays with this page.
    DecodeContext context = m_table.Decoding();
    context.memoBytes = kMemoBytesShown;
    RecordScanner scan(m_table, first, std::min(first + kRowsPerPage, m_rowCount));
    while (const std::optional<Record> record = scan.Next()) {
        BrowseRow& row = page.rows.emplace_back();
        row.record = record->index;
        row.deleted = record->bytes[0] == '*';
        row.bytes.assign(record->bytes);
        row.cells.reserve(m_columns.size());
        for (const Column* column : m_columns) {
            row.cells.push_back(
                ToDisplayCell(DecodeField(*column, record->bytes, context), *column, *m_decoder));
        }
    }
    return page;
}

}  // namespace tabulon::browse
