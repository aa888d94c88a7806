// The player's input as the network layer watches it beside a connection. The front end
// that reads the input gives its own watch to each wait on the opponent; the waits only
// end when it can be read, and leave the reading to the front end.
#pragma once

namespace ttt {

// The input watched while a wait on the opponent sends heartbeats: the wait ends once it
// can be read.
class InputWatch {
 public:
  InputWatch() = default;
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;
  InputWatch(InputWatch&&) = delete;
  InputWatch& operator=(InputWatch&&) = delete;
  virtual ~InputWatch() = default;

  // A descriptor that poll() can wait on beside a socket, readable while the input is; -1
  // where there is none (a Windows console or pipe cannot be waited on beside a socket):
  // the wait then asks ready() between short steps.
  [[nodiscard]] virtual int descriptor() const = 0;

  // True when the input can be read now, looked at without waiting.
  [[nodiscard]] virtual bool ready() const = 0;
};

// The input watched for its end while a host waits for a guest: the end stops the wait,
// anything typed is left for the game.
class InputEnd {
 public:
  InputEnd() = default;
  InputEnd(const InputEnd&) = delete;
  InputEnd& operator=(const InputEnd&) = delete;
  InputEnd(InputEnd&&) = delete;
  InputEnd& operator=(InputEnd&&) = delete;
  virtual ~InputEnd() = default;

  // A descriptor that poll() can wait on beside the sockets, or -1 when the input is not to
  // be watched.
  [[nodiscard]] virtual int descriptor() const = 0;

  // Once poll found the descriptor ready (`hung_up` when it found it hung up or failed):
  // true when the input has ended, false when something typed waits to be read.
  [[nodiscard]] virtual bool ended(bool hung_up) = 0;
};

}  // namespace ttt
