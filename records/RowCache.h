#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DisplayCell.h"
#include "table/CodePage.h"
#include "table/Table.h"

namespace tabulon::records {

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
//
// Pages are read on a thread of the cache's own, never on the thread that
// asks for rows: a row not read yet is none for now, and its page is read in
// the background, the owner told when it is there. The thread holds the
// table and what it reads into, so the cache goes at once, not waiting for
// a page being read.
class RowCache {
public:
    // codePage is the one texts are shown in.
    RowCache(std::shared_ptr<const Table> table, const CodePageInfo& codePage);
    ~RowCache();
    RowCache(const RowCache&) = delete;
    RowCache& operator=(const RowCache&) = delete;

    // The records the window lists: the header's count up to the last whole
    // record in the file.
    std::int64_t RowCount() const { return m_rowCount; }
    // The columns shown, in field order: every one but _NullFlags.
    const std::vector<const Column*>& Columns() const { return m_columns; }

    // The row of a record once its page is read; none before (its page is
    // then read in the background) and past the records the file holds. It
    // lasts until the next call.
    const BrowseRow* Row(std::int64_t record);
    // The records whose rows are on screen: their pages are read first,
    // kept whatever the budget until others are on screen, and waited for,
    // at most for wait.
    void ShowRows(const std::vector<std::int64_t>& records, std::chrono::milliseconds wait);
    // Called on the reading thread after each page read: the rows of a page
    // are there to be asked for again. Set to none before the caller goes.
    void OnPageRead(std::function<void()> told);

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
    struct Reader;

    void TakeReadPages();
    void KeepWithinBudget();
    void Ask(std::int64_t first);

    std::shared_ptr<Reader> m_reader;
    const CodePageInfo* m_codePage;
    std::unique_ptr<TextDecoder> m_decoder;
    std::vector<const Column*> m_columns;
    std::int64_t m_rowCount;
    std::size_t m_pageBudget;
    std::list<Page> m_pages;  // most recently used first
    std::unordered_map<std::int64_t, std::list<Page>::iterator> m_pageIndex;
    std::unordered_set<std::int64_t> m_shownPages;  // their first records
};

}  // namespace tabulon::records
