#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CodePage.h"
#include "DisplayCell.h"
#include "Table.h"

namespace tabulon::browse {

// One record as the browse window shows it.
struct BrowseRow {
    std::int64_t record = 0;
    bool deleted = false;
    std::string bytes;               // the record as stored, for the detail pane
    std::vector<DisplayCell> cells;  // one per shown column
};

// The rows of a table read on demand, a page of records at a time by seek,
// and kept within a fixed memory budget (least recently used pages go
// first), so any table opens at once and scrolls in flat memory.
class RowCache {
public:
    // table must outlive the cache; codePage is the one texts are shown in.
    RowCache(const Table& table, const CodePageInfo& codePage);

    // The records the window lists: the header's count up to the last whole
    // record in the file.
    std::int64_t RowCount() const { return m_rowCount; }
    // The columns shown, in field order: every one but _NullFlags.
    const std::vector<const Column*>& Columns() const { return m_columns; }

    // The row of a record, or none past the records the file holds. It lasts
    // until the next call.
    const BrowseRow* Row(std::int64_t record);

    // Texts are shown in another code page from now on.
    void UseCodePage(const CodePageInfo& codePage);
    const CodePageInfo& ShownCodePage() const { return *m_codePage; }
    const TextDecoder& Decoder() const { return *m_decoder; }

    static constexpr std::int64_t kRowsPerPage = 128;

private:
    struct Page {
        std::int64_t first;
        std::vector<BrowseRow> rows;
    };

    Page ReadPage(std::int64_t first) const;

    const Table& m_table;
    const CodePageInfo* m_codePage;
    std::unique_ptr<TextDecoder> m_decoder;
    std::vector<const Column*> m_columns;
    std::int64_t m_rowCount;
    std::size_t m_pageBudget;
    std::list<Page> m_pages;  // most recently used first
    std::unordered_map<std::int64_t, std::list<Page>::iterator> m_pageIndex;
};

}  // namespace tabulon::browse
