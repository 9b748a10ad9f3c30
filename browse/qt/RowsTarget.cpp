/*
 * Asks where and in which format to save rows, and reports how the saving went. RowsSaveForms
 * gathers the formats on offer; ChooseRowsTarget passes their filters and extensions, in the same
 * order, to ChooseFileTarget, whose answer carries an index back into that order. No target comes
 * back when the dialog gives no answer or the file may not be replaced.
 */
#include "RowsTarget.h"

#include <QFile>
#include <QLocale>

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/QuestionBox.h"
#include "records/SaveTarget.h"

namespace tabulon::browse {

std::vector<SavedForm> RowsSaveForms() {
    std::vector<SavedForm> forms;
    for (const writers::RowFormatEntry& type : writers::RowFormats()) {
        // Formats without a filter are left out, so a position in forms can differ from one in
        // RowFormats(); take the format from the entry, not from its position.
        if (type.saveFilter) {
            forms.push_back({QString::fromLatin1(type.saveFilter), type.extension, type.format});
        }
    }
    return forms;
}

std::optional<FileTarget> ChooseFileTarget(QWidget* owner, const QString& filters,
                                           const std::vector<std::string_view>& extensions,
                                           const QString& title) {
    const std::optional<platform::SaveAnswer> answer =
        platform::ChooseFileToSave(owner, filters + QLatin1Char('|'), title);
    if (!answer) {
        return std::nullopt;
    }
    const records::SaveTarget saved =
        records::ResolveSaveTarget(QFile::encodeName(answer->path).toStdString(), extensions,
                                   static_cast<std::size_t>(answer->filterIndex));
    const QString path = QFile::decodeName(saved.path.c_str());
    // Asks about the resolved path, the one handed back to the caller, and not the one the dialog
    // gave.
    if (!platform::MayReplaceFile(path, owner)) {
        return std::nullopt;
    }
    return FileTarget{saved.path, path, saved.type};
}

std::optional<RowsTarget> ChooseRowsTarget(QWidget* owner, const std::vector<SavedForm>& forms) {
    QString filters;
    std::vector<std::string_view> extensions;
    for (const SavedForm& form : forms) {
        // Every filter ends in a bar, and ChooseFileTarget adds one more, so the list closes with
        // two.
        filters += form.filter + QLatin1Char('|');
        extensions.push_back(form.extension);
    }
    const std::optional<FileTarget> target =
        ChooseFileTarget(owner, filters, extensions, QStringLiteral("Save Rows As"));
    if (!target) {
        return std::nullopt;
    }
    return RowsTarget{target->path, target->shownPath, forms[target->type].format};
}

void TellRowsSaved(const writers::RowsExportOutcome& outcome, const RowsTarget& target,
                   QWidget* owner) {
    if (outcome.end == writers::RowsExportOutcome::End::Stopped) {
        return;
    }
    if (!outcome) {
        platform::ShowMessageBox(QString::fromStdString(outcome.message), owner);
        return;
    }
    QString done = QStringLiteral("%1 rows saved to %2.").arg(Count(outcome.rows), target.shownPath);
    if (!outcome.message.empty()) {
        done += QLatin1Char(' ') + QString::fromStdString(outcome.message);
    }
    platform::ShowMessageBox(done, owner);
}

QString Count(std::int64_t n) {
    // The English locale groups the digits whatever the system's language: 1234567 becomes
    // "1,234,567".
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(n));
}

}  // namespace tabulon::browse
