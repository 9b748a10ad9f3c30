#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tabulon::platform {

enum class FileMustExist { No, Yes };

// The framework's filter form, "Name|pattern;pattern|...||", in Qt's form,
// "Name (pattern pattern);;...". A name that already ends in its patterns in
// parentheses is kept as it is.
QString QtFilterFromFrameworkFilter(const QString& filter);

// A dialog of the open kind on the given filter. Unless the file must exist,
// it accepts the name of a file that does not exist; it adds no extension and
// asks nothing about a file that exists. An empty title keeps Qt's own.
std::unique_ptr<QFileDialog> CreateOpenFileDialog(QWidget* owner, const QString& frameworkFilter,
                                                  FileMustExist mustExist,
                                                  const QString& title = QString());

// Runs that dialog modally: the chosen full path, or nothing when cancelled.
std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& frameworkFilter,
                                        FileMustExist mustExist, const QString& title = QString());

// Tests answer the dialog themselves; an empty stub restores the dialog.
struct FileDialogRequest {
    QString qtFilter;
    FileMustExist mustExist;
    QString title;
};
using FileDialogStub = std::function<std::optional<QString>(const FileDialogRequest& request)>;
void SetFileDialogStub(FileDialogStub stub);

}  // namespace tabulon::platform
