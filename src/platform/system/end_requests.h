// Requests to end the program that come from outside its windows, handed to the GUI thread so
// that the program ends as it does when the player closes the launcher.
//
//   end_requests_posix.cpp    SIGTERM, SIGINT and SIGHUP. The handler only writes the signal's
//                             number into a pipe whose read end the GUI thread's event loop
//                             watches; everything else happens there.
//   end_requests_windows.cpp  the console's control events: Ctrl-C, Ctrl-Break, the console's
//                             close, logoff, shutdown. The system calls the handler on a thread
//                             of its own; it posts the request to the GUI thread, and for the
//                             close, logoff and shutdown events (after which Windows ends the
//                             process as soon as the handler returns) waits until Ended(), 2 s
//                             at the most. kivo.exe is a windowed program: it takes these
//                             events from the console it was started from, when there is one.
//
// What a caller may rely on:
// - The first request calls `onRequest` once, on the thread that made this object, from its
//   event loop, with the request's name as the system spells it (SIGTERM, CTRL_CLOSE_EVENT).
//   A request that comes before the event loop runs is handled when it starts.
// - A second request changes nothing: the end under way goes on undisturbed (a session manager
//   or a terminal may well send two). A third is the user insisting: it ends the program at
//   once, as the request would have without Kivo (the signal's default action; Windows'
//   default console handler).
// - A signal that the program was started to ignore (under nohup, or as a script's background
//   job) stays ignored.
// - One object at a time (the system's handlers are process-wide); while it lives, it owns
//   those handlers, and its destructor gives back the ones it found.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace kivo {

class EndRequests {
 public:
  // Catches the requests from this moment on, for the EndRequests object made later, which gets
  // what came meanwhile as its first request: called at the very start of main, a signal that
  // comes while the application object and the windows are being made still ends the program
  // in order. On POSIX the handlers are installed here; on Windows this does nothing, since a
  // windowed program has no console to take events from until the object attaches it.
  static void CatchFromStart();

  explicit EndRequests(std::function<void(const QString& name)> onRequest);
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  // Says that the program's orderly end has run. A console handler waiting for it returns, and
  // Windows may then end the process; where nothing waits, it does nothing.
  void Ended();

 private:
  class Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace kivo
