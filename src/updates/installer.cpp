/*
 * Chooses the install method by the record's package kind and passes the package bytes on
 * unchanged; the program runner is handed over only when a package tool does the work.
 */
#include "updates/installer.hpp"

namespace kiv::updates {

Status install_package(const UpdateRecord& record, std::span<const std::uint8_t> package, ProgramRunner& runner,
                       const TempLocations& locations) {
  switch (record.packageKind) {
    case PackageKind::Debian: return install_with_package_tool(PackageTool::Dpkg, package, runner, locations);
    case PackageKind::Rpm: return install_with_package_tool(PackageTool::Rpm, package, runner, locations);
    case PackageKind::AppImage:
    case PackageKind::Unknown: break;
  }
  return replace_program_file(record.replacedFile, package, locations);
}

}  // namespace kiv::updates
