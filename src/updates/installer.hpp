#pragma once
// Putting a verified package in place, by the running program's package
// kind: the system's package tool for Debian and RPM packages (with the
// rights that a privilege prompt, a password dialog or sudo gives), or the
// replacement of the program file for AppImages and programs of unknown kind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "updates/program_runner.hpp"
#include "updates/update_record.hpp"

namespace kiv::updates {

// Where temporary directories may be made, in the order to try.
using TempLocations = std::vector<std::filesystem::path>;

Status install_package(const UpdateRecord& record, std::span<const std::uint8_t> package, ProgramRunner& runner,
                       const TempLocations& locations);

// The two methods, for the kinds that use them.
enum class PackageTool { Dpkg, Rpm };
Status install_with_package_tool(PackageTool tool, std::span<const std::uint8_t> package, ProgramRunner& runner,
                                 const TempLocations& locations);
Status replace_program_file(const std::filesystem::path& replaced, std::span<const std::uint8_t> package,
                            const TempLocations& locations);

}  // namespace kiv::updates
