#include "RowsTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/QuestionBox.h"
#include "records/SaveTarget.h"

namespace tabulon::browse {

std::vector<SavedForm> RowsSaveForms() {
    std::vector<SavedForm> forms;
    for (const writers::RowFormatEntry& type : writers::RowFormats()) {
        if (type.saveFilter) {
            forms.push_back({QString::fromLatin1(type.saveFilter), type.extension, type.format});
        }
    }
    return forms;
}

std::optional<RowsTarget> ChooseRowsTarget(QWidget* owner, const std::vector<SavedForm>& forms) {
    QString filter;
    std::vector<std::string_view> extensions;
    for (const SavedForm& form : forms) {
        filter += form.filter + QLatin1Char('|');
        extensions.push_back(form.extension);
    }
    const std::optional<platform::SaveAnswer> answer =
        platform::ChooseFileToSave(owner, filter + QLatin1Char('|'), QStringLiteral("Save Rows As"));
    if (!answer) {
        return std::nullopt;
    }
    const records::SaveTarget saved =
        records::ResolveSaveTarget(QFile::encodeName(answer->path).toStdString(), extensions,
                                   static_cast<std::size_t>(answer->filterIndex));
    const QString path = QFile::decodeName(saved.path.c_str());
    const QFileInfo target(path);
    if (target.exists() && !target.isDir() &&
        !platform::AskYesNo(
            QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(path),
            owner)) {
        return std::nullopt;
    }
    return RowsTarget{saved.path, path, forms[saved.type].format};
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
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(n));
}

}  // namespace tabulon::browse
