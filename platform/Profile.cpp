/*
 * Names the program's per-user settings and opens them on demand. Each Open makes a new QSettings
 * that the caller owns, and destroying it writes any pending changes.
 */
#include "Profile.h"

#include <QCoreApplication>
#include <QSettings>
#include <utility>

namespace tabulon::platform {

namespace {

const QString kRegistryKey = QStringLiteral("Local AppWizard-Generated Applications");

}  // namespace

Profile::Profile(QString registryKey, QString applicationName)
    : m_registryKey(std::move(registryKey)), m_applicationName(std::move(applicationName)) {}

std::unique_ptr<QSettings> Profile::Open() const {
    return std::make_unique<QSettings>(m_registryKey, m_applicationName);
}

Profile ProgramProfile() {
    // The application's name must be set before this call.
    return Profile(kRegistryKey, QCoreApplication::applicationName());
}

}  // namespace tabulon::platform
