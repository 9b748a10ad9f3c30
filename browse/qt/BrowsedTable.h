#pragma once

#include <memory>

#include "records/RowCache.h"
#include "records/RowsController.h"
#include "table/CodePage.h"
#include "table/Table.h"

namespace tabulon::browse {

// The table a window reads, the rows it keeps of it and their order.
struct BrowsedTable {
    BrowsedTable(Table opened, const CodePageInfo& codePage)
        : table(std::make_shared<const Table>(std::move(opened))),
          cache(table, codePage),
          rows(table, cache.Columns(), codePage) {}

    std::shared_ptr<const Table> table;
    records::RowCache cache;
    records::RowsController rows;
};

}  // namespace tabulon::browse
