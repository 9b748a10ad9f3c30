/*
 * Chooses the code page by a fixed precedence: a page named in the options, then the table's own
 * unless guessing was asked for, then the best fit to the texts.
 */
#include "TextsCodePage.h"

#include "CommandFailure.h"
#include "table/CodePageOfTexts.h"

namespace tabulon {

const CodePageInfo& TextsCodePage(const CliOptions& options, const Table& table,
                                  Reporter* notes) {
    if (options.encoding) {
        return *options.encoding;
    }
    if (!options.guessEncoding) {
        return *table.DetectCodePage().info;
    }
    const CodePageOfTexts read = ReadCodePageOfTexts(table);
    const CodePage best = read.Best();
    // Plain ASCII tells no page and needs none.
    if (notes && read.guess && read.guess->ranked.size() > 1 && !read.guess->confident) {
        notes->ShowMessage(CommandFailure(
            table.Path(), std::string("code page ") + best.info->label +
                              " guessed from the texts without confidence (next: " +
                              read.guess->ranked[1].page->label + ")"));
    }
    return *best.info;
}

}  // namespace tabulon
