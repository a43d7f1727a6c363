// The program's control socket for runs driven from outside (the journeys of
// tests/journeys): a Unix stream socket on which a driver sends one command
// a line and reads one answer line per command ("ok ..." or "error ...").
//
//   shot PATH        the screen as a PNG file
//   tap X Y          press and release at a screen point
//   down X Y | move X Y | up X Y   the left button, for drags and holds
//   key VK           key down and up (virtual key); Enter (13) on a dialog
//                    presses its default button and Escape (27) its Cancel,
//                    as the keyboard does
//   wheel X Y N      N notches of the wheel over a screen point (N > 0:
//                    away from the user)
//   type TEXT        characters, as typed (ASCII)
//   press CAPTION    taps the control of the top-most window with that text
//                    ('&' marks left out), as a person taps a button
//   find CAPTION     ok when the top-most window has such a control
//   choose TEXT      in the top-most window (its pages too), chooses the
//                    combo or list box item beginning with TEXT, or taps the
//                    list view row TEXT; the error names every item there
//   pick CAPTION     in the popup menu that is open, chooses the item with
//                    that caption ('&' marks left out), through its submenus
//   top              -> ok CAPTION of the top-most top-level window
//
// A reader thread takes the lines; they run on the interface thread when its
// loop turns idle (everything posted was dispatched, painted and presented),
// so a shot after a tap shows what the tap's messages painted. Input is
// queued as the window system's injected input. Nothing here runs unless the
// program is started with a socket path (LURMAPOCKET_CONTROL).
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

class WindowSystem;

class RemoteControl {
 public:
  // Listens on `path` (an old socket file there is replaced); ok() tells.
  RemoteControl(WindowSystem& system, std::string path);
  ~RemoteControl();
  RemoteControl(const RemoteControl&) = delete;
  RemoteControl& operator=(const RemoteControl&) = delete;

  bool ok() const { return listener_ >= 0; }
  // Interface thread, loop idle: runs and answers the commands that came.
  void serve();

 private:
  struct Command {
    int client;
    std::string line;
  };
  void read_loop();
  std::string run(const std::string& line);

  WindowSystem& system_;
  std::string path_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::deque<Command> pending_;
  std::thread reader_;
};

}  // namespace plat
