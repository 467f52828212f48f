#pragma once
// The temporary file that a save writes before it takes the file's place.
//
// Where the file system allows it, the temporary has no name while it is
// written (O_TMPFILE), so that a save ended at any moment (a kill, a crash)
// leaves nothing behind; it gets a name only once it is complete, to be
// renamed over the file at once. Elsewhere it is a named file
// ".<name>.kiv-XXXXXX" beside the file from the start. Either way the
// temporary is locked (flock) for as long as its save runs, so that a
// leftover, whose save has ended without its rename, can be told from a
// temporary that another save is still writing.

#include <string>
#include <string_view>

#include "platform_core/services/file_descriptor.hpp"

namespace kiv::platform {

enum class TemporaryKind {
  Unnamed,  // a named one only where the file system refuses an unnamed one
  Named,
};

class SaveTemporary {
 public:
  // A new temporary for a save of `name` in `folder`, with the mode a new
  // file gets (the umask applies). 0, or the errno of the failure.
  int create(int folder, const std::string& name, TemporaryKind kind);
  int fd() const { return file_.get(); }
  // Gives a complete unnamed temporary its name beside the file; a named
  // one has it already. 0, or the errno of the failure.
  int give_name();
  // Closes the file, reporting close's own failure (0, or its errno); the
  // lock stays until the temporary is renamed or removed.
  int close_file();
  // The name it has in the folder, once it has one.
  const std::string& name() const { return name_; }
  // The rename took its name: nothing is left to remove.
  void renamed();
  // Removes what it left in the folder, if anything.
  ~SaveTemporary();

 private:
  int folder_ = -1;
  std::string target_;
  std::string name_;
  UniqueFd file_;
  UniqueFd lock_;  // the same open file as `file_`, kept past its close
};

// Whether `entry` has the exact form of a temporary of a save of `name`:
// "." + name + ".kiv-" and six letters or digits.
bool is_save_temporary_of(std::string_view entry, std::string_view name);

// Removes from `folder` the temporaries of earlier saves of `name` that
// ended without their rename: regular files of this user, of the exact name
// form, that no save holds locked. Nothing else is touched; what cannot be
// removed stays.
void remove_leftover_temporaries(int folder, const std::string& name);

}  // namespace kiv::platform
