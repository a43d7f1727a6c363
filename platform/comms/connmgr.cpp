/*
 * Keeps one process-wide pointer to the installed manager, read and swapped atomically; nothing
 * here deletes the object behind it.
 */
#include "platform/comms/connmgr.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<ConnectionManager*> installed{nullptr};
}

ConnectionManager::~ConnectionManager() = default;

ConnectionManager* load_connection_manager() { return installed.load(); }

ConnectionManager* install_connection_manager(ConnectionManager* manager) { return installed.exchange(manager); }

}  // namespace plat
