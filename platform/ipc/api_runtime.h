// Where the external interface meets its clients, and the names it uses:
// the same on both sides (this program and the client tool), so that no
// other local user can take them first.
//
// - The runtime folder: $XDG_RUNTIME_DIR/lurmagps, or /tmp/lurmagps-<uid>
//   without it (the predictable folder), created 0700 and used only when it
//   is a folder of this user closed to group and others. When another user
//   took it (or it is open to others, or a link), a folder of our own is
//   made beside it with mkdtemp ("<predictable>-XXXXXX") and its path
//   published in the private folder, which both sides read first.
// - The private folder: $XDG_CONFIG_HOME/lurmagps/run (or
//   $HOME/.config/lurmagps/run), 0700, this user's, closed to others.
// - The name key: 16 hexadecimal digits drawn from the kernel's random
//   source, kept in "key" (0600) of the runtime folder. Every queue and
//   semaphore name ends in ".<uid>.<key>": another user cannot know it
//   before the name is first made. Names that exist are visible to all, so
//   a name another user made after ours went can still be taken; whoever
//   finds one of the current names refused draws a new key (once, under a
//   lock: the first to see the refusal renews it, the others take the new
//   key) and both sides move to it at their next open.
#pragma once
#include <string>

namespace plat {

// The runtime folder (created when missing); "" with `error` set (an errno
// value) when neither it nor a folder of our own can be had.
std::string api_runtime_folder(int& error);
// Replaces the predictable folder ("" goes back to the default). Tests only.
void set_api_runtime_folder(const std::string& folder);
// The private folder where a runtime folder of our own is published
// (created when missing); "" with `error` set when it is not ours alone.
std::string api_private_folder(int& error);
// Replaces the private folder ("" goes back to the default). Tests only.
void set_api_private_folder(const std::string& folder);

// Prefix of every queue and semaphore name ("" in the program). Tests only.
void set_api_name_prefix(const std::string& prefix);
std::string api_name_prefix();

// The current name key (made when there is none); "" with `error` set when
// the runtime folder cannot be had.
std::string api_name_key(int& error);
// A new key in place of `refused`, unless the key is no longer that one
// (another process renewed it already): the key in use afterwards.
std::string api_renew_name_key(const std::string& refused, int& error);

// The system's name of a queue or semaphore under `key`:
// "/" + prefix + name + "." + the effective user's id + "." + key.
std::string api_system_name(const std::string& name, const std::string& key);
// The same under the current key ("" when there is none to be had).
std::string api_system_name(const std::string& name);

}  // namespace plat
