// The device's data-connection manager. This platform has none: loading it
// gives nothing, and callers go ahead without one. A platform port (or a
// test) that can bring a data link up installs its own.
#pragma once
#include <cstdint>

namespace plat {

class ConnectionManager {
 public:
  virtual ~ConnectionManager();
  // Brings up a connection to the Internet, waiting up to `timeout_ms`;
  // true with its handle.
  virtual bool establish(uint32_t priority, bool exclusive, uint32_t timeout_ms, intptr_t& handle) = 0;
  // Gives the connection back; `keep_cached` lets the manager keep the link up a while.
  virtual void release(intptr_t handle, bool keep_cached) = 0;
};

// The installed manager, or nullptr when there is none (the default here).
ConnectionManager* load_connection_manager();

// Installs a manager (nullptr: none); returns the previous one. It must
// outlive its installation.
ConnectionManager* install_connection_manager(ConnectionManager* manager);

}  // namespace plat
