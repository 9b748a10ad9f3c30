#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/RowFormats.h"
#include "export/RowsExport.h"

class QWidget;

namespace tabulon::browse {

// A form Save Rows As offers: its dialog filter ("CSV Files (*.csv)|*.csv"),
// the extension its files take, and the form.
struct SavedForm {
    QString filter;
    std::string_view extension;
    writers::RowFormat format;
};

// The forms of typed rows Save Rows As saves, in the order of RowFormats.
std::vector<SavedForm> RowsSaveForms();

// Where Save Rows As writes, and in which form.
struct RowsTarget {
    std::string path;
    QString shownPath;
    writers::RowFormat format;
};

// A file a window is to write, and the type chosen for it.
struct FileTarget {
    std::string path;
    QString shownPath;
    std::size_t type;  // of the extensions offered
};

// A save dialog titled title over filters ("Name (*.x)|*.x|" each), one for
// each of extensions: the type chosen gives the extension unless the name
// typed has a type's own; an existing file is replaced only when the user
// says so. None when cancelled.
std::optional<FileTarget> ChooseFileTarget(QWidget* owner, const QString& filters,
                                           const std::vector<std::string_view>& extensions,
                                           const QString& title);

// Save Rows As's dialog over forms: the type chosen gives the extension and
// the form, unless the name typed has a type's own; an existing file is
// replaced only when the user says so. None when cancelled.
std::optional<RowsTarget> ChooseRowsTarget(QWidget* owner, const std::vector<SavedForm>& forms);

// Says how saving ended: nothing after a stop, the failure, or the rows saved.
void TellRowsSaved(const writers::RowsExportOutcome& outcome, const RowsTarget& target,
                   QWidget* owner);

// A count as the status bar shows it: "1,234".
QString Count(std::int64_t n);

}  // namespace tabulon::browse
