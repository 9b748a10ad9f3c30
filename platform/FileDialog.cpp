/*
 * Asks the user for a file to open or save, through Qt's own dialogs. The Choose functions first
 * look for a stub, which answers in place of a dialog when one is set; otherwise they build the
 * dialog with the matching Create function and run it. Both ways use the filter as converted by
 * QtFilterFromFrameworkFilter.
 */
#include "FileDialog.h"

#include <QFileDialog>
#include <QStringList>
#include <algorithm>

#include "MainWindow.h"

namespace tabulon::platform {

namespace {

FileDialogStub& Stub() {
    // Made on first use and empty until SetFileDialogStub fills it; setting an empty stub brings
    // the dialogs back.
    static FileDialogStub stub;
    return stub;
}

}  // namespace

void SetFileDialogStub(FileDialogStub stub) {
    Stub() = std::move(stub);
}

QString QtFilterFromFrameworkFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // The parts come in pairs of name and patterns. "Tables|*.dbf;*.fpt|All (*.*)|*.*||" becomes
    // "Tables (*.dbf *.fpt);;All (*.*)": the second name already ends in its patterns, so they are
    // not added again. The empty name after the closing bars ends the list, and a last name
    // without patterns is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        if (name.isEmpty()) {
            break;
        }
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        entries << (name.endsWith(suffix) ? name : name + QLatin1Char(' ') + suffix);
    }
    return entries.join(QLatin1String(";;"));
}

std::unique_ptr<QFileDialog> CreateOpenFileDialog(QWidget* owner, const QString& frameworkFilter,
                                                  FileMustExist mustExist, const QString& title) {
    auto dialog = std::make_unique<QFileDialog>(OwnerWindow(owner), title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user enter a name that does not exist yet.
    dialog->setFileMode(mustExist == FileMustExist::Yes ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // Native open dialogs refuse names of files that do not exist.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QtFilterFromFrameworkFilter(frameworkFilter));
    return dialog;
}

std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& frameworkFilter,
                                        FileMustExist mustExist, const QString& title) {
    if (Stub()) {
        return Stub()({QtFilterFromFrameworkFilter(frameworkFilter), mustExist, title});
    }
    std::unique_ptr<QFileDialog> dialog =
        CreateOpenFileDialog(owner, frameworkFilter, mustExist, title);
    // Cancelling gives nullopt, as does an accepted dialog without a selection.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog->selectedFiles().constFirst();
}

std::unique_ptr<QFileDialog> CreateSaveFileDialog(QWidget* owner, const QString& frameworkFilter,
                                                  const QString& title) {
    auto dialog = std::make_unique<QFileDialog>(OwnerWindow(owner), title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The dialog does not ask before an existing file is chosen, so a caller that must not
    // overwrite one has to ask for itself.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(QtFilterFromFrameworkFilter(frameworkFilter));
    return dialog;
}

std::optional<SaveAnswer> ChooseFileToSave(QWidget* owner, const QString& frameworkFilter,
                                           const QString& title) {
    if (Stub()) {
        std::optional<QString> path =
            Stub()({QtFilterFromFrameworkFilter(frameworkFilter), FileMustExist::No, title});
        // A stub gives only a path, so the filter index is 0, the first filter.
        return path ? std::optional<SaveAnswer>(SaveAnswer{*path, 0}) : std::nullopt;
    }
    std::unique_ptr<QFileDialog> dialog = CreateSaveFileDialog(owner, frameworkFilter, title);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Splits at the separator the conversion joins with, so an entry's position here is its index
    // in the dialog's filter list, counted from 0.
    const QStringList filters =
        QtFilterFromFrameworkFilter(frameworkFilter).split(QStringLiteral(";;"));
    return SaveAnswer{
        dialog->selectedFiles().constFirst(),
        static_cast<int>(std::max<qsizetype>(filters.indexOf(dialog->selectedNameFilter()), 0))};
}

}  // namespace tabulon::platform
