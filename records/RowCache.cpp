#include "RowCache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "table/FieldType.h"
#include "table/RecordScan.h"

namespace tabulon::records {

namespace {

// What the cache may hold, whatever the table: pages are dropped beyond it.
constexpr std::size_t kBudgetBytes = 24 << 20;
constexpr std::size_t kCellEstimate = sizeof(DisplayCell) + 16;
// Pages asked for and not read yet: a fast scroll leaves the ones it passed
// unread, the last asked being read first.
constexpr std::size_t kPagesAsked = 64;

}  // namespace

// What the cache and its reading thread share, under the mutex but the
// table and the columns, which neither changes.
struct RowCache::Reader {
    std::shared_ptr<const Table> table;
    std::vector<const Column*> columns;
    std::int64_t rowCount = 0;

    std::mutex mutex;
    std::condition_variable asked;    // for the thread: a page is asked for, or the cache goes
    std::condition_variable read;     // for the cache: a page is read
    std::deque<std::int64_t> wanted;  // first records, the last asked first
    std::unordered_set<std::int64_t> pending;  // those wanted or being read
    std::vector<Page> done;                    // read, for the cache to take
    const CodePageInfo* codePage = nullptr;    // that texts are read in
    std::uint64_t generation = 0;              // of the code page: older pages are dropped
    std::function<void()> told;
    bool closed = false;

    Page ReadPage(std::int64_t first, const TextDecoder& decoder) const {
        Page page{first, {}};
        page.rows.reserve(kRowsPerPage);
        DecodeContext context = table->Decoding();
        context.memoBytes = kMemoBytesShown;
        RecordScanner scan(*table, first, std::min(first + kRowsPerPage, rowCount));
        while (const std::optional<Record> record = scan.Next()) {
            BrowseRow& row = page.rows.emplace_back();
            row.record = record->index;
            row.deleted = record->bytes[0] == '*';
            row.bytes.assign(record->bytes);
            row.cells.reserve(columns.size());
            for (const Column* column : columns) {
                row.cells.push_back(
                    ToDisplayCell(DecodeField(*column, record->bytes, context), *column, decoder));
            }
        }
        return page;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        const CodePageInfo* decoderPage = nullptr;
        std::unique_ptr<TextDecoder> decoder;
        while (true) {
            asked.wait(lock, [this] { return closed || !wanted.empty(); });
            if (closed) {
                return;
            }
            const std::int64_t first = wanted.front();
            wanted.pop_front();
            const std::uint64_t readFor = generation;
            if (codePage != decoderPage) {
                decoderPage = codePage;
                decoder = std::make_unique<TextDecoder>(*codePage);
            }
            lock.unlock();
            Page page = ReadPage(first, *decoder);
            lock.lock();
            pending.erase(first);
            if (readFor == generation) {
                done.push_back(std::move(page));
                read.notify_all();
                if (told) {
                    told();
                }
            }
        }
    }
};

RowCache::RowCache(std::shared_ptr<const Table> table, const CodePageInfo& codePage)
    : m_reader(std::make_shared<Reader>()),
      m_codePage(&codePage),
      m_decoder(std::make_unique<TextDecoder>(codePage)),
      m_rowCount(table->WholeRecordCount()) {
    for (const Column& column : table->Columns()) {
        if (!column.hidden) {
            m_columns.push_back(&column);
        }
    }
    const std::size_t rowBytes =
        table->RecordLength() + sizeof(BrowseRow) + m_columns.size() * kCellEstimate;
    m_pageBudget = std::max<std::size_t>(4, kBudgetBytes / (rowBytes * kRowsPerPage));
    m_reader->table = std::move(table);
    m_reader->columns = m_columns;
    m_reader->rowCount = m_rowCount;
    m_reader->codePage = m_codePage;
    std::thread([reader = m_reader] { reader->Run(); }).detach();
}

RowCache::~RowCache() {
    const std::lock_guard<std::mutex> lock(m_reader->mutex);
    m_reader->closed = true;
    m_reader->told = nullptr;
    m_reader->asked.notify_all();
}

void RowCache::OnPageRead(std::function<void()> told) {
    const std::lock_guard<std::mutex> lock(m_reader->mutex);
    m_reader->told = std::move(told);
}

void RowCache::UseCodePage(const CodePageInfo& codePage) {
    m_codePage = &codePage;
    m_decoder = std::make_unique<TextDecoder>(codePage);
    m_pages.clear();
    m_pageIndex.clear();
    const std::lock_guard<std::mutex> lock(m_reader->mutex);
    m_reader->codePage = &codePage;
    ++m_reader->generation;
    m_reader->done.clear();
    m_reader->wanted.clear();
    // A page being read now comes in the old code page and is dropped; it
    // may be asked for again meanwhile.
    m_reader->pending.clear();
}

// Under the reader's mutex.
void RowCache::Ask(std::int64_t first) {
    if (m_pageIndex.count(first) || !m_reader->pending.insert(first).second) {
        return;
    }
    m_reader->wanted.push_front(first);
    if (m_reader->wanted.size() > kPagesAsked) {
        m_reader->pending.erase(m_reader->wanted.back());
        m_reader->wanted.pop_back();
    }
    m_reader->asked.notify_one();
}

void RowCache::TakeReadPages() {
    std::vector<Page> done;
    {
        const std::lock_guard<std::mutex> lock(m_reader->mutex);
        done.swap(m_reader->done);
    }
    for (Page& page : done) {
        if (m_pageIndex.count(page.first)) {
            continue;
        }
        m_pages.push_front(std::move(page));
        m_pageIndex[m_pages.front().first] = m_pages.begin();
    }
    KeepWithinBudget();
}

// The least recently used pages go first, those on screen never: a screen
// of rows from as many pages (a sorted view of wide records) would else
// drop the pages it is reading.
void RowCache::KeepWithinBudget() {
    for (auto page = m_pages.end(); m_pages.size() > m_pageBudget && page != m_pages.begin();) {
        --page;
        if (!m_shownPages.count(page->first)) {
            m_pageIndex.erase(page->first);
            page = m_pages.erase(page);
        }
    }
}

const BrowseRow* RowCache::Row(std::int64_t record) {
    if (record < 0 || record >= m_rowCount) {
        return nullptr;
    }
    TakeReadPages();
    const std::int64_t first = record - record % kRowsPerPage;
    const auto found = m_pageIndex.find(first);
    if (found == m_pageIndex.end()) {
        const std::lock_guard<std::mutex> lock(m_reader->mutex);
        Ask(first);
        return nullptr;
    }
    m_pages.splice(m_pages.begin(), m_pages, found->second);
    const Page& page = m_pages.front();
    const std::size_t at = static_cast<std::size_t>(record - page.first);
    return at < page.rows.size() ? &page.rows[at] : nullptr;
}

void RowCache::ShowRows(const std::vector<std::int64_t>& records, std::chrono::milliseconds wait) {
    TakeReadPages();
    m_shownPages.clear();
    std::vector<std::int64_t> unread;
    for (const std::int64_t record : records) {
        if (record < 0 || record >= m_rowCount) {
            continue;
        }
        const std::int64_t first = record - record % kRowsPerPage;
        if (m_shownPages.insert(first).second && !m_pageIndex.count(first)) {
            unread.push_back(first);
        }
    }
    if (unread.empty()) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_reader->mutex);
    // The first rows on screen are read first.
    for (auto first = unread.rbegin(); first != unread.rend(); ++first) {
        Ask(*first);
    }
    m_reader->read.wait_for(lock, wait, [&] {
        return std::all_of(unread.begin(), unread.end(),
                           [&](std::int64_t first) { return !m_reader->pending.count(first); });
    });
}

}  // namespace tabulon::records
