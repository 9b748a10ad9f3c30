#include "Profile.h"

#include <QSettings>
#include <utility>

namespace tabulon::platform {

Profile::Profile(QString registryKey, QString applicationName)
    : m_registryKey(std::move(registryKey)), m_applicationName(std::move(applicationName)) {}

std::unique_ptr<QSettings> Profile::Open() const {
    return std::make_unique<QSettings>(m_registryKey, m_applicationName);
}

}  // namespace tabulon::platform
