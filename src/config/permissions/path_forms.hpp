#pragma once
// The two forms of a file path that the file-system scope compares: the
// lexical form (absolute, "." and ".." folded, no empty components) and the
// form the kernel reaches once every symbolic link is followed.

#include <optional>
#include <string>
#include <string_view>

namespace kiv::config {

// An absolute path without NUL, "." and ".." folded lexically ("/.." stays
// "/"); nothing for an empty, relative or NUL-holding text.
std::optional<std::string> lexical_form(std::string_view path);

// The canonical path that opening `path` would reach: every link followed,
// the way the kernel walks the text. For a file not yet written, and for
// folders that do not exist yet, the deepest existing folder in canonical
// form followed by the missing names. Nothing when the path cannot be
// resolved: a dangling or looping link, a missing name "." or "..", a
// component that is not a folder or cannot be searched.
std::optional<std::string> resolved_form(std::string_view path);

// Whether `path` lies strictly below `folder`, compared by whole components
// (both in lexical form); yields the part below, without a leading "/".
std::optional<std::string_view> below_folder(std::string_view path, std::string_view folder);

}  // namespace kiv::config
