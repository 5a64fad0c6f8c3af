#pragma once
// Whether a list's entry names a file outside the list's own folder. A downloaded list chooses
// its names, and a name such as "/home/u/.ssh/id_ed25519" or "../../.ssh/id_ed25519" must not
// make the program show, copy or export the digest of that file: such an entry is verified (the
// verdict says no more than the list's author already claims), but its computed digest is kept
// back.
//
// The test reads the name alone, as the path syntax of this system spells it ('/' on Linux; '\'
// or '/' and drives on Windows): absolute, or climbing above the folder by its ".." components
// once "." and ".." are taken out lexically ("a/../b" stays inside, "a/../../b" leaves). Links
// are not followed. The list cannot make a link on this disk; one inside the folder that leads
// out of it was put there by the user or by what they unpacked, as `sha256sum -c` would follow
// it too. Following links would mark the files of folders whose files are links into a store
// beside them (git-annex), and would judge the file as it was when it was looked at rather than
// as it is read.

#include <string_view>

namespace tarnwick::checksums {

// `name` as written in the list (escapes undone), before it is resolved against the folder.
bool leaves_list_folder(std::string_view name);

}  // namespace tarnwick::checksums
